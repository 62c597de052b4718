/*
 * Copies a list into the staging grid: row 0 holds the column captions, and row item+1 holds
 * item's texts. TFileListGridFill styles, sizes and heads the grid when it is built, then fills
 * rows step by step, with FillRowsUntil against a deadline or FillRows at once. Meanwhile
 * ItemsMoved and ItemsChanged rewind the fill point to rows the list altered. Finish completes the
 * rows, freezes the fill and applies the fixed-row look and the measured sizes.
 * FillGridFromShellList does this in one pass, without hyperlinks or ".." prefixes, and drops
 * control characters.
 */
#include "output/commands/StagingGridFill.h"

#include "gridout/TCellGrid.h"
#include "output/commands/GridStyle.h"
#include "output/commands/HyperlinkCell.h"
#include "output/commands/IOutputList.h"
#include "prefs/TCustomPrefs.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

// One row's texts on their way into the grid; the strings keep their room from row to row.
struct TGridFillRow {
  std::vector<std::string> cells;
  std::vector<std::string_view> views;
  std::vector<TCellKind> kinds;

  // views point into cells, so they are rebuilt right before SetRow, after any push_back that may
  // move the strings.
  void store(TCellGrid& grid, int row) {
    views.assign(cells.begin(), cells.end());
    grid.SetRow(row, views, kinds);
  }
};

namespace {

constexpr const char* kHyperlinksCaption = "Hyperlinks";
constexpr int kSizePadding = 4;
// The hyperlink column of a workbook: blue (0x00BBGGRR) and underlined.
constexpr TColor kHyperlinkColor = 0xFF0000;

// Covers the ASCII controls below 0x20 and DEL. Bytes of multi-byte UTF-8 are 0x80 or above and
// stay.
bool isControlChar(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

void fillHeaderRow(TCellGrid& grid, const IOutputList& list, bool hyperlinks, TGridFillRow& buffer) {
  buffer.cells.clear();
  for (int c = 0; c < list.columnCount(); ++c)
    buffer.cells.push_back(list.columnCaption(c));
  if (hyperlinks)
    buffer.cells.emplace_back(kHyperlinksCaption);
  // Every header cell is text, so a caption is never read as a formula or markup.
  buffer.kinds.assign(buffer.cells.size(), ckText);
  buffer.store(grid, 0);
}

void sizeGrid(TCellGrid& grid, const IOutputList& list, bool hyperlinks) {
  // Adds one row for the header, and one column when a hyperlink column follows the list's
  // columns.
  grid.SetColCount(list.columnCount() + (hyperlinks ? 1 : 0));
  grid.SetRowCount(list.itemCount() + 1);
}

// The close of both fills: one fixed row in the header look, written when headers are shown;
// then the sizes, for an output that draws them (fitting them reads every cell again).
void finishGrid(TCellGrid& grid, const TCustomPrefs& prefs, const TGridFillRequest& request,
                const TCellMeasuring& measure) {
  // The header row is always fixed and styled; IncludeFixedRows only decides whether saving writes
  // it.
  grid.SetFixedRows(1);
  FontSpec fixed = grid.FixedFont();
  fixed.name = prefs.FontName;
  fixed.color = prefs.HeaderFontColor;
  fixed.style = fsBold;
  fixed.size = prefs.FontSize;
  grid.SetFixedFont(fixed);
  grid.SetFixedColor(prefs.HeaderBackColor);
  grid.SaveOptions().IncludeFixedRows = request.ShowHeaders;
  // For example, RTF saved is measured, while HTML saved or anything copied to the clipboard is
  // not. A caller's measure replaces the grid's own.
  if (OutputDrawsGridSizes(request.Format, request.Mode))
    grid.SetCellSizes(measure ? measure(grid, kSizePadding) : grid.MeasureCells(kSizePadding));
}

void styleHyperlinkColumn(TCellGrid& grid, int column) {
  FontSpec font = grid.Font();
  font.color = kHyperlinkColor;
  // Adds underline to the grid font's style bits rather than replacing them.
  font.style |= fsUnderline;
  TCellStyle style;
  style.Font = font;
  grid.SetColumnStyle(column, style);
}

} // namespace

std::string DropControlChars(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), isControlChar), text.end());
  return text;
}

// This is the position of the last item. With 5 items it gives 8; with 0 items it gives -2,
// clamped to 0.
int FileListFillProgressMaximum(int itemCount) { return std::max(0, FileListFillProgressAt(itemCount - 1)); }

int FileListFillProgressAt(int item) { return item * 2; }

TFileListGridFill::TFileListGridFill(TCellGrid& grid, const IOutputList& list, const TCustomPrefs& prefs,
                                     const TGridStyleContext& style, const TGridFillRequest& request,
                                     TFillProgress progress)
    : m_grid(grid), m_list(list), m_prefs(prefs), m_request(request), m_progress(std::move(progress)),
      m_row(std::make_unique<TGridFillRow>()), m_columns(list.columnCount()), m_nameColumn(list.nameColumn()) {
  ApplyGridStyle(grid, prefs, style);
  sizeGrid(grid, list, request.Hyperlinks);
  fillHeaderRow(grid, list, request.Hyperlinks, *m_row);
  // The data columns stay ckText; fillRow rewrites only the last entry, the hyperlink slot, for
  // each row.
  m_row->kinds.assign(static_cast<std::size_t>(m_columns + (request.Hyperlinks ? 1 : 0)), ckText);
}

TFileListGridFill::~TFileListGridFill() = default;

// Rows from item on may now hold other items, so filling resumes there, and the clamp never moves
// the fill point forward. With 10 rows filled, a move at 4 sets it to 4 and drops a pending change
// at 6, since that range is refilled anyway.
void TFileListGridFill::ItemsMoved(int item) {
  if (m_finished)
    return;
  if (m_grid.RowCount() != m_list.itemCount() + 1)
    m_grid.SetRowCount(m_list.itemCount() + 1);
  m_nextItem = std::clamp(item, 0, m_nextItem);
  if (m_changedFirst >= m_nextItem)
    m_changedFirst = -1;
}

void TFileListGridFill::ItemsChanged(int first) {
  // Changes at or past the fill point need nothing, because those rows are still to come.
  // Otherwise the earliest change is kept: changes at 7 and then 3, with 10 rows filled, leave 3.
  if (m_finished || first >= m_nextItem)
    return;
  first = std::max(first, 0);
  m_changedFirst = m_changedFirst < 0 ? first : std::min(m_changedFirst, first);
}

void TFileListGridFill::fillRow(int item) {
  TGridFillRow& row = *m_row;
  m_list.itemCells(item, row.cells);
  // Pads short results with empty texts and cuts extra ones, including the previous row's
  // hyperlink cell, so the link always lands in column m_columns.
  row.cells.resize(static_cast<std::size_t>(m_columns));
  // The ".." prefix goes on files only, and only when the name column is one of the visible
  // columns.
  if (m_request.DotDotFiles && m_nameColumn >= 0 && m_nameColumn < m_columns && !m_list.isFolder(item))
    row.cells[static_cast<std::size_t>(m_nameColumn)].insert(0, "..");
  if (m_request.Hyperlinks) {
    THyperlinkCell link = HyperlinkCell(m_request.Format, m_list.fullPath(item));
    row.cells.push_back(std::move(link.Text));
    row.kinds.back() = link.Kind;
  }
  row.store(m_grid, item + 1);
}

void TFileListGridFill::fillNextRow() {
  const int item = m_nextItem;
  // Counted once filled: a row that failed is filled again by the next call.
  fillRow(item);
  m_nextItem = item + 1;
  // A step per cell ran past the maximum with the list a third of the way through.
  if (m_progress)
    m_progress(FileListFillProgressAt(item));
}

void TFileListGridFill::fillRowsLeft() {
  while (m_nextItem < m_list.itemCount())
    fillNextRow();
}

// Rewinds to the earliest changed row and clears the mark. It returns false when nothing changed,
// which ends the callers' loops.
bool TFileListGridFill::refillChangedRows() {
  if (m_changedFirst < 0)
    return false;
  m_nextItem = std::min(m_nextItem, m_changedFirst);
  m_changedFirst = -1;
  return true;
}

void TFileListGridFill::FillRowsUntil(std::chrono::steady_clock::time_point deadline) {
  // The clock is read once in a while: a row takes about a microsecond.
  constexpr int kRowsBetweenClockReadings = 256;
  int rows = 0;
  // The deadline can be passed by up to 255 rows; RowsFilled tells whether the fill ended or
  // merely paused.
  while (m_nextItem < m_list.itemCount() || refillChangedRows()) {
    fillNextRow();
    if (++rows % kRowsBetweenClockReadings == 0 && std::chrono::steady_clock::now() >= deadline)
      return;
  }
}

void TFileListGridFill::FillRows() {
  fillRowsLeft();
  // Rows before the fill point that changed are refilled from the earliest one to the end.
  if (refillChangedRows())
    fillRowsLeft();
}

bool TFileListGridFill::RowsFilled() const { return m_nextItem >= m_list.itemCount() && m_changedFirst < 0; }

void TFileListGridFill::Finish(const TCellMeasuring& measure) {
  if (m_finished)
    return;
  FillRows();
  // The rows are final: the close's measuring may run events, and a change of the list
  // reported meanwhile must not touch the grid a worker measures.
  m_finished = true;
  // Column m_columns is the hyperlink column, and only a workbook gives it the link look.
  if (m_request.Hyperlinks && m_request.Format == fmtXLS)
    styleHyperlinkColumn(m_grid, m_columns);
  finishGrid(m_grid, m_prefs, m_request, measure);
}

void FillGridFromFileList(TCellGrid& grid, const IOutputList& list, const TCustomPrefs& prefs,
                          const TGridStyleContext& style, const TGridFillRequest& request,
                          const TFillProgress& progress, const TCellMeasuring& measure) {
  // The temporary fill is built, completed and destroyed in this one statement.
  TFileListGridFill(grid, list, prefs, style, request, progress).Finish(measure);
}

void FillGridFromShellList(TCellGrid& grid, const IOutputList& list, const TCustomPrefs& prefs,
                           const TGridStyleContext& style, const TGridFillRequest& request,
                           const TCellMeasuring& measure) {
  ApplyGridStyle(grid, prefs, style);
  sizeGrid(grid, list, false);
  TGridFillRow row;
  fillHeaderRow(grid, list, false, row);
  row.kinds.assign(static_cast<std::size_t>(list.columnCount()), ckText);
  for (int item = 0; item < list.itemCount(); ++item) {
    list.itemCells(item, row.cells);
    row.cells.resize(static_cast<std::size_t>(list.columnCount()));
    // Unlike the file-list fill, this one drops control characters from every cell.
    for (std::string& cell : row.cells)
      cell = DropControlChars(std::move(cell));
    row.store(grid, item + 1);
  }
  finishGrid(grid, prefs, request, measure);
}

} // namespace foliant
