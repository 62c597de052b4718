/*
 * OffsetRange shifts all four edges without clamping them to the sheet's limits, and
 * InitNamedRange resets a named range to its default values.
 */
#include "xlsAdapter/base/XlsCellRange.h"

namespace foliant {

TXlsCellRange OffsetRange(const TXlsCellRange& range, std::int32_t rowOffset, std::int32_t colOffset) {
  return {range.Left + colOffset, range.Top + rowOffset, range.Right + colOffset, range.Bottom + rowOffset};
}

void InitNamedRange(TXlsNamedRange& namedRange) { namedRange = TXlsNamedRange{}; }

} // namespace foliant
