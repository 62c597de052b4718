#pragma once
// Which stored pages a print job covers.

#include <optional>

namespace foliant {

// Pages as the user names them: 1-based, both included; Last 0 means up to the last page.
struct TPageRange {
  int First = 1;
  int Last = 0;
  bool operator==(const TPageRange&) const = default;
};

// Stored pages by index: 0-based, both included, First <= Last.
struct TPageIndexRange {
  int First = 0;
  int Last = 0;
  bool operator==(const TPageIndexRange&) const = default;
};

// The pages a job prints out of `pageCount`: from page max(first, 1) to `last` (0: the last
// page; beyond the last page: the last page). Nothing (nullopt) when the range holds no
// stored page, so that no job is started for it.
std::optional<TPageIndexRange> PagesToPrint(TPageRange range, int pageCount);

} // namespace foliant
