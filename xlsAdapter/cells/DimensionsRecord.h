#pragma once
// DIMENSIONS (0x0200): the used area of a worksheet. First row (4), last row + 1 (4), first
// column (2), last column + 1 (2), reserved (2). A worksheet writes it from its cells; the
// one read from a file is only kept as read.

#include "xlsAdapter/records/RecordWithClone.h"

namespace foliant {

inline constexpr std::uint16_t kDimensionsRecordId = 0x0200;
inline constexpr std::size_t kDimensionsDataSize = 14;

class TDimensionsRecord final : public TRecordWithClone<TDimensionsRecord> {
public:
  // Raises "Record with ID 0x%x is invalid" for data shorter than 14 bytes.
  TDimensionsRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] static std::unique_ptr<TDimensionsRecord> Create(std::uint32_t firstRow, std::uint32_t lastRowPlus1,
                                                                 std::uint16_t firstColumn,
                                                                 std::uint16_t lastColumnPlus1);
  [[nodiscard]] std::uint32_t FirstRow() const { return GetCardinal(0); }
  [[nodiscard]] std::uint32_t LastRowPlus1() const { return GetCardinal(4); }
  [[nodiscard]] std::uint16_t FirstColumn() const { return GetWord(8); }
  [[nodiscard]] std::uint16_t LastColumnPlus1() const { return GetWord(10); }
};

} // namespace foliant
