#pragma once
// A block of rows and one of columns copied into a sheet (0-based): RowCount copies of rows
// FirstRow..LastRow inserted before DestRow, ColCount copies of columns FirstCol..LastCol
// before DestCol. A count of 0 leaves that axis alone.

#include <cstdint>

namespace foliant {

struct TRowsColsCopy {
  std::int32_t FirstRow = 0;
  std::int32_t LastRow = 0;
  std::int32_t DestRow = 0;
  std::int32_t RowCount = 0;
  std::int32_t FirstCol = 0;
  std::int32_t LastCol = 0;
  std::int32_t DestCol = 0;
  std::int32_t ColCount = 0;

  // Rows (columns) the copies add: the block's size times the count.
  [[nodiscard]] std::int32_t InsertedRows() const { return (LastRow - FirstRow + 1) * RowCount; }
  [[nodiscard]] std::int32_t InsertedCols() const { return (LastCol - FirstCol + 1) * ColCount; }
};

} // namespace foliant
