#pragma once
// What one file search looks for. Passed by value: a running search keeps its own copy.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/TFileStat.h"

namespace foliant {

// 0 files only, 1 folders only, 2 both: the order of the window's choice list.
enum class TFileKindChoice : std::uint8_t { FilesOnly = 0, FoldersOnly = 1, FilesAndFolders = 2 };

// A window on one of an entry's times; an absent bound does not take part.
struct TTimeWindow {
  std::optional<std::int64_t> minNs;  // nanoseconds since 1970-01-01 UTC
  std::optional<std::int64_t> maxNs;

  [[nodiscard]] bool admits(std::int64_t timeNs) const {
    return !(minNs && timeNs < *minNs) && !(maxNs && timeNs > *maxNs);
  }
};

struct TSearchOptions {
  std::string folder;        // raw bytes of the start folder's path
  bool recursive = false;
  std::string filter = "*";  // masks separated by ";" (TFileMask)
  TTimeWindow accessed;
  TTimeWindow created;
  TTimeWindow modified;
  std::int64_t minFileSize = 0;   // bytes; folders count as size 0
  std::int64_t maxFileSize = -1;  // bytes; -1: no upper bound
  bool includeHidden = false;     // names starting with "."
  TFileKindChoice kinds = TFileKindChoice::FilesAndFolders;

  // True when an entry with these metadata passes the kind, hidden, size and date filters
  // (the name filter is TFileMask's). An entry without details passes the size and date
  // filters.
  [[nodiscard]] bool admits(const TFileStat& stat) const;
};

// The size filter's text box holds kilobytes of 1000 bytes. A text that is no whole number,
// or whose byte count does not fit in 64 bits, gives no bound (nullopt), never a wrapped
// value.
[[nodiscard]] std::optional<std::int64_t> sizeLimitFromKilobytesText(std::string_view text);

} // namespace foliant
