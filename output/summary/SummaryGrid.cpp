/*
 * Builds the directory summary's report grid from the file list. Row 0 holds the captions of the
 * visible columns. Each item's row holds its visible cells, then an empty cell, its full path, its
 * size and its folder part, so the extra columns sit at the indexes TSummaryColumns gives.
 */
#include "output/summary/SummaryGrid.h"

#include "gridout/TCellGrid.h"
#include "output/commands/GridStyle.h"
#include "output/commands/IOutputList.h"

#include <algorithm>
#include <string>
#include <vector>

namespace foliant {
namespace {

constexpr int kSizePadding = 4;

} // namespace

TSummaryColumns SummaryColumnsOf(const TCellGrid& grid) {
  // Clamped at 0, so a grid with fewer than four columns yields no visible columns rather than a
  // negative count.
  return {std::max(0, grid.ColCount() - kSummaryExtraColumns)};
}

std::string_view FolderPartOf(std::string_view fullPath) {
  // "/a/b.txt" gives "/a/", "/a/b/" gives itself, and a path with no "/" gives an empty view.
  const std::size_t slash = fullPath.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : fullPath.substr(0, slash + 1);
}

void FillSummaryGrid(TCellGrid& grid, const IOutputList& list, const TCustomPrefs& prefs,
                     const TGridStyleContext& style, const TFillProgress& progress) {
  FillSummaryGridRows(grid, list, prefs, style, progress);
  FitSummaryGridSizes(grid);
}

void FillSummaryGridRows(TCellGrid& grid, const IOutputList& list, const TCustomPrefs& prefs,
                         const TGridStyleContext& style, const TFillProgress& progress) {
  ApplyGridStyle(grid, prefs, style);
  const TSummaryColumns columns{list.columnCount()};
  grid.SetFixedRows(1);
  grid.SetColCount(columns.Visible + kSummaryExtraColumns);
  grid.SetRowCount(list.itemCount() + 1);

  std::vector<std::string> cells;
  std::vector<std::string_view> views;
  for (int c = 0; c < columns.Visible; ++c)
    cells.push_back(list.columnCaption(c));
  views.assign(cells.begin(), cells.end());
  grid.SetRow(0, views);

  for (int item = 0; item < list.itemCount(); ++item) {
    list.itemCells(item, cells);
    // Cut or padded to the visible count, so the four extra cells land at fixed indexes whatever
    // itemCells returned.
    cells.resize(static_cast<std::size_t>(columns.Visible));
    std::string path = list.fullPath(item);
    const std::string folder(FolderPartOf(path));
    cells.emplace_back();
    cells.push_back(std::move(path));
    const std::optional<std::int64_t> size = list.itemSize(item);
    // An unknown size leaves the cell empty.
    cells.push_back(size ? std::to_string(*size) : std::string());
    cells.push_back(folder);
    // The views are taken again after the push_backs, which may have moved the strings they point
    // at.
    views.assign(cells.begin(), cells.end());
    grid.SetRow(item + 1, views);
    // In the file-list fill's steps, which the window's progress counts up to: a step per
    // cell ran past its maximum early and the window stopped answering for the rest.
    if (progress)
      progress(FileListFillProgressAt(item));
  }
}

void FitSummaryGridSizes(TCellGrid& grid) {
  grid.AutoSizeColumns(kSizePadding);
  grid.AutoSizeRows(kSizePadding);
}

} // namespace foliant
