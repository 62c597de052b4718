#pragma once
// A staging grid holding the file list of the benchmarks: a caption row, then `rows` rows
// of fileListRow.

#include "bench/support/FileListRows.h"
#include "gridout/TCellGrid.h"

#include <string_view>
#include <vector>

namespace foliant::bench {

inline void fillFileListGrid(TCellGrid& grid, int rows) {
  grid.SetColCount(kFileListColumns);
  grid.SetRowCount(rows + 1);
  std::vector<std::string_view> cells(kFileListCaptions.begin(), kFileListCaptions.end());
  grid.SetRow(0, cells);
  for (int i = 0; i < rows; ++i) {
    const auto row = fileListRow(i);
    for (int c = 0; c < kFileListColumns; ++c)
      cells[static_cast<std::size_t>(c)] = row[static_cast<std::size_t>(c)];
    grid.SetRow(i + 1, cells);
  }
}

} // namespace foliant::bench
