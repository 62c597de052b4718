#pragma once
// COLINFO (0x007D): the settings of a run of columns. First column (2), last column (2),
// width in 1/256 of the width of "0" in the default font (2), XF (2), options (2: bit 0
// hidden, bits 8-10 outline level, bit 12 collapsed), reserved (2).

#include "xlsAdapter/records/RecordWithClone.h"

namespace foliant {

inline constexpr std::uint16_t kColInfoRecordId = 0x007D;
inline constexpr std::size_t kColInfoDataSize = 12;

class TColInfoRecord final : public TRecordWithClone<TColInfoRecord> {
public:
  // Raises "Record with ID 0x%x is invalid" for data shorter than the five fields (some
  // writers leave out the reserved word).
  TColInfoRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::uint16_t FirstColumn() const { return GetWord(0); }
  [[nodiscard]] std::uint16_t LastColumn() const { return GetWord(2); }
  [[nodiscard]] std::uint16_t Width() const { return GetWord(4); }
  [[nodiscard]] std::uint16_t XF() const { return GetWord(6); }
  [[nodiscard]] std::uint16_t Options() const { return GetWord(8); }
};

} // namespace foliant
