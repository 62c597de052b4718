#pragma once
// Workbook options: the 1904 date system, precision as displayed, saving external link
// values.

#include "xlsAdapter/records/RecordWithClone.h"

namespace foliant {

inline constexpr std::uint16_t k1904RecordId = 0x0022;
inline constexpr std::uint16_t kPrecisionRecordId = 0x000E;
inline constexpr std::uint16_t kBookBoolRecordId = 0x00DA;

// 1904: 1 = dates in the 1904 system.
class T1904Record final : public TRecordWithClone<T1904Record, TFlagRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

// PRECISION: 0 = precision as displayed.
class TPrecisionRecord final : public TRecordWithClone<TPrecisionRecord, TWordValueRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
  [[nodiscard]] bool PrecisionAsDisplayed() const { return Value() == 0; }
  void SetPrecisionAsDisplayed(bool on) { SetValue(on ? 0 : 1); }
};

// BOOKBOOL: 1 = external link values are not saved.
class TBookBoolRecord final : public TRecordWithClone<TBookBoolRecord, TWordValueRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
  [[nodiscard]] bool SaveExternalLinkValues() const { return Value() != 1; }
  void SetSaveExternalLinkValues(bool on) { SetValue(on ? 0 : 1); }
};

} // namespace foliant
