/*
 * Clamps a 1-based user page range to the stored pages and turns it into 0-based indexes.
 */
#include "report/PrintRange.h"

#include <algorithm>

namespace foliant {

std::optional<TPageIndexRange> PagesToPrint(TPageRange range, int pageCount) {
  const int lastIndex = pageCount - 1;
  const int first = std::max(range.First - 1, 0);
  const int last = range.Last == 0 ? lastIndex : std::min(range.Last - 1, lastIndex);
  // Example: 7..9 of 5 pages gives 6 > 4, so nullopt; a pageCount of 0 makes last -1, likewise.
  if (first > last)
    return std::nullopt;
  return TPageIndexRange{first, last};
}

} // namespace foliant
