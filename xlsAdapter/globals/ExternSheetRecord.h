#pragma once
// EXTERNSHEET (0x0017) as read: an entry count, then 6-byte entries (SUPBOOK index, first
// sheet, last sheet), going on in CONTINUE records. The references read its entries and
// write the record afresh.

#include "xlsAdapter/records/BaseRecord.h"

namespace foliant {

inline constexpr std::uint16_t kExternSheetRecordId = 0x0017;

class TExternSheetRecord final : public TBaseRecord {
public:
  using TBaseRecord::TBaseRecord;
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override {
    return std::make_unique<TExternSheetRecord>(*this);
  }
};

} // namespace foliant
