#pragma once
// Gives a record class its Clone() (a copy of the same class) without repeating it.

#include "xlsAdapter/records/BaseRecord.h"

#include <memory>

namespace foliant {

template <typename Derived, typename Base = TBaseRecord>
class TRecordWithClone : public Base {
public:
  using Base::Base;
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

// A record whose data is one 16-bit value (at least 2 bytes are required).
class TWordValueRecord : public TBaseRecord {
public:
  TWordValueRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) { RequireDataSize(2); }
  [[nodiscard]] std::uint16_t Value() const { return GetWord(0); }
  void SetValue(std::uint16_t value) { SetWord(0, value); }
};

// A record whose data is a flag: 1 set, anything else clear.
class TFlagRecord : public TWordValueRecord {
public:
  using TWordValueRecord::TWordValueRecord;
  [[nodiscard]] bool IsSet() const { return Value() == 1; }
  void Set(bool on) { SetValue(on ? 1 : 0); }
};

} // namespace foliant
