#pragma once
// Handing a record read by the factory over to the store of its class.

#include "xlsAdapter/records/BaseRecord.h"

#include <memory>

namespace foliant {

// The record as a T, taken out of Record; nothing (and Record untouched) when it is none.
template <typename T>
[[nodiscard]] std::unique_ptr<T> TakeRecordAs(std::unique_ptr<TBaseRecord>& record) {
  auto* typed = dynamic_cast<T*>(record.get());
  if (typed == nullptr) {
    return nullptr;
  }
  (void)record.release();
  return std::unique_ptr<T>(typed);
}

} // namespace foliant
