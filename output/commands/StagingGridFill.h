#pragma once
// Copying the current list into the staging grid: a header row with the column captions,
// one row per item, each item's texts kept as its own cells (a name holding ";", quotes or
// non-ASCII letters stays one intact cell), then the fixed header look and, for the outputs
// that draw them, the column widths and row heights.

#include "gridout/TCellGrid.h"
#include "output/commands/OutputCodes.h"

#include <chrono>
#include <functional>
#include <memory>

namespace foliant {

class IOutputList;
struct TGridFillRow;
class TCustomPrefs;
struct TGridStyleContext;

struct TGridFillRequest {
  TOutputFormat Format = fmtDelimited;
  // What follows the fill: column widths and row heights are fitted only for the outputs
  // that draw them (OutputDrawsGridSizes).
  TOutputMode Mode = mdSave;
  // The header row is part of what the writers write ("Show Column Headers").
  bool ShowHeaders = true;
  // File list only: a last column "Hyperlinks" with each item's full path, as a link in
  // HTML and a HYPERLINK formula in XLS ("Hyperlink / Full Path").
  bool Hyperlinks = false;
  // File list only: ".." in front of the names of files, not of folders (".. pre Files").
  bool DotDotFiles = false;
};

// Told the progress after each row, up to FileListFillProgressMaximum at the last one.
using TFillProgress = std::function<void(int position)>;

// Measures the cells for the column widths and row heights of the grid's close (as
// TCellGrid::MeasureCells does), where the caller likes: the window measures a long list on
// a worker. Empty: measured in place.
using TCellMeasuring = std::function<TCellGrid::TCellSizes(const TCellGrid& grid, int padding)>;

// The progress dialog's maximum for a file-list fill of `itemCount` items.
[[nodiscard]] int FileListFillProgressMaximum(int itemCount);
// The progress once the row of item `item` (from 0) is in: two steps an item, so the last
// item reaches FileListFillProgressMaximum.
[[nodiscard]] int FileListFillProgressAt(int item);

// The file-list fill in steps, so that a save can ask for its file while the rows go in:
// the grid is styled, sized and given its header row at once; the items' rows follow as the
// caller gives time; Finish fills the rest and closes the grid (the header look, and the
// column widths and row heights for the outputs that draw them, a step as long as the rows).
// A list that changes meanwhile (a sort ends, items come or go, values arrive) says so
// through ItemsMoved and ItemsChanged, so that the grid ends holding each item once, in the
// list's order at the close. `grid`, `list` and `prefs` must outlive the fill.
class TFileListGridFill {
public:
  TFileListGridFill(TCellGrid& grid, const IOutputList& list, const TCustomPrefs& prefs,
                    const TGridStyleContext& style, const TGridFillRequest& request, TFillProgress progress = {});
  TFileListGridFill(const TFileListGridFill&) = delete;
  TFileListGridFill& operator=(const TFileListGridFill&) = delete;
  ~TFileListGridFill();

  // The items from `item` on may stand in other rows now (or be other items): their rows
  // are filled again, from there on, in the list's new order.
  void ItemsMoved(int item);
  // The texts of some items from `first` on changed: those already filled are filled again
  // once the rows after them are.
  void ItemsChanged(int first);

  // Fills item rows until `deadline` has passed or none is left.
  void FillRowsUntil(std::chrono::steady_clock::time_point deadline);
  // Fills the rows left, then once more those whose texts changed meanwhile: values that
  // arrive later are not waited for.
  void FillRows();
  [[nodiscard]] bool RowsFilled() const;
  // Fills the rows left and closes the grid; once only.
  void Finish(const TCellMeasuring& measure = {});

private:
  void fillRow(int item);
  // Fills the next row; the progress, told after it, may report changes of the list.
  void fillNextRow();
  void fillRowsLeft();
  // Starts the rows whose texts changed again; false when none did.
  bool refillChangedRows();

  TCellGrid& m_grid;
  const IOutputList& m_list;
  const TCustomPrefs& m_prefs;
  TGridFillRequest m_request;
  TFillProgress m_progress;
  std::unique_ptr<TGridFillRow> m_row;
  int m_columns;
  int m_nameColumn;
  int m_nextItem = 0;
  // The first filled item whose texts changed since it was filled, -1 when none.
  int m_changedFirst = -1;
  bool m_finished = false;
};

// Styles the grid (ApplyGridStyle) and fills it from the file list.
void FillGridFromFileList(TCellGrid& grid, const IOutputList& list, const TCustomPrefs& prefs,
                          const TGridStyleContext& style, const TGridFillRequest& request,
                          const TFillProgress& progress = {}, const TCellMeasuring& measure = {});

// Styles the grid and fills it from the shell list: no hyperlinks and no ".." prefix; the
// control characters of the shell's texts are dropped, every other character is kept.
void FillGridFromShellList(TCellGrid& grid, const IOutputList& list, const TCustomPrefs& prefs,
                           const TGridStyleContext& style, const TGridFillRequest& request,
                           const TCellMeasuring& measure = {});

// `text` without its control characters (U+0000 to U+001F and U+007F).
[[nodiscard]] std::string DropControlChars(std::string text);

} // namespace foliant
