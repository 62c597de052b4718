#pragma once
// The report grid of the directory summary: the staging grid filled with the visible
// file-list columns (row 0 their captions), then four more columns: an empty one, each
// item's full path (raw bytes; a folder's ends in "/"), its size in bytes as a decimal
// number (a folder's computed size, 0 when none was computed) and the folder part of its
// path with the trailing "/" (a folder item: the folder itself).

#include "output/commands/StagingGridFill.h"

#include <string_view>

namespace foliant {

class IOutputList;
class TCellGrid;
class TCustomPrefs;
struct TGridStyleContext;

inline constexpr int kSummaryExtraColumns = 4;

// Where the columns of a report grid lie, for V visible list columns.
struct TSummaryColumns {
  int Visible = 0;
  [[nodiscard]] int Empty() const { return Visible; }
  [[nodiscard]] int FullPath() const { return Visible + 1; }
  [[nodiscard]] int Size() const { return Visible + 2; }
  [[nodiscard]] int Folder() const { return Visible + 3; }
  // The columns a report line shows: the visible ones and the empty one.
  [[nodiscard]] int Shown() const { return Visible + 1; }
};

// The columns of a filled report grid.
[[nodiscard]] TSummaryColumns SummaryColumnsOf(const TCellGrid& grid);

// Styles the grid (ApplyGridStyle), fills it from the file list as above with one fixed
// header row, and fits column widths and row heights to their texts. `progress` is told
// FileListFillProgressAt(item) once per item's row.
void FillSummaryGrid(TCellGrid& grid, const IOutputList& list, const TCustomPrefs& prefs,
                     const TGridStyleContext& style, const TFillProgress& progress = {});

// The same in two steps: the rows, read from the list, and then the fitted sizes, which
// read only the grid (the window fits them away from its thread).
void FillSummaryGridRows(TCellGrid& grid, const IOutputList& list, const TCustomPrefs& prefs,
                         const TGridStyleContext& style, const TFillProgress& progress = {});
void FitSummaryGridSizes(TCellGrid& grid);

// The folder part of a full path, with its trailing "/"; a path ending in "/" is its own.
[[nodiscard]] std::string_view FolderPartOf(std::string_view fullPath);

} // namespace foliant
