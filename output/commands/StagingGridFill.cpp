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
namespace {

constexpr const char* kHyperlinksCaption = "Hyperlinks";
constexpr int kSizePadding = 4;
// The hyperlink column of a workbook: blue (0x00BBGGRR) and underlined.
constexpr TColor kHyperlinkColor = 0xFF0000;

bool isControlChar(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

struct RowBuffer {
  std::vector<std::string> cells;
  std::vector<std::string_view> views;
  std::vector<TCellKind> kinds;

  void store(TCellGrid& grid, int row) {
    views.assign(cells.begin(), cells.end());
    grid.SetRow(row, views, kinds);
  }
};

void fillHeaderRow(TCellGrid& grid, const IOutputList& list, bool hyperlinks, RowBuffer& buffer) {
  buffer.cells.clear();
  for (int c = 0; c < list.columnCount(); ++c)
    buffer.cells.push_back(list.columnCaption(c));
  if (hyperlinks)
    buffer.cells.emplace_back(kHyperlinksCaption);
  buffer.kinds.assign(buffer.cells.size(), ckText);
  buffer.store(grid, 0);
}

void sizeGrid(TCellGrid& grid, const IOutputList& list, bool hyperlinks) {
  grid.SetColCount(list.columnCount() + (hyperlinks ? 1 : 0));
  grid.SetRowCount(list.itemCount() + 1);
}

// The close of both fills: one fixed row in the header look, written when headers are shown;
// then the sizes, for an output that draws them (fitting them reads every cell again).
void finishGrid(TCellGrid& grid, const TCustomPrefs& prefs, const TGridFillRequest& request) {
  grid.SetFixedRows(1);
  FontSpec fixed = grid.FixedFont();
  fixed.name = prefs.FontName;
  fixed.color = prefs.HeaderFontColor;
  fixed.style = fsBold;
  fixed.size = prefs.FontSize;
  grid.SetFixedFont(fixed);
  grid.SetFixedColor(prefs.HeaderBackColor);
  grid.SaveOptions().IncludeFixedRows = request.ShowHeaders;
  if (OutputDrawsGridSizes(request.Format, request.Mode))
    grid.AutoSizeCells(kSizePadding);
}

void styleHyperlinkColumn(TCellGrid& grid, int column) {
  FontSpec font = grid.Font();
  font.color = kHyperlinkColor;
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

int FileListFillProgressMaximum(int itemCount) { return std::max(0, (itemCount - 1) * 2); }

void FillGridFromFileList(TCellGrid& grid, const IOutputList& list, const TCustomPrefs& prefs,
                          const TGridStyleContext& style, const TGridFillRequest& request,
                          const TFillProgress& progress) {
  ApplyGridStyle(grid, prefs, style);
  sizeGrid(grid, list, request.Hyperlinks);
  RowBuffer row;
  fillHeaderRow(grid, list, request.Hyperlinks, row);
  const int columns = list.columnCount();
  const int nameColumn = list.nameColumn();
  const int cellsPerRow = columns + (request.Hyperlinks ? 1 : 0);
  row.kinds.assign(static_cast<std::size_t>(cellsPerRow), ckText);
  for (int item = 0; item < list.itemCount(); ++item) {
    list.itemCells(item, row.cells);
    row.cells.resize(static_cast<std::size_t>(columns));
    if (request.DotDotFiles && nameColumn >= 0 && nameColumn < columns && !list.isFolder(item))
      row.cells[static_cast<std::size_t>(nameColumn)].insert(0, "..");
    if (request.Hyperlinks) {
      THyperlinkCell link = HyperlinkCell(request.Format, list.fullPath(item));
      row.cells.push_back(std::move(link.Text));
      row.kinds.back() = link.Kind;
    }
    row.store(grid, item + 1);
    // Two steps an item, so the last item reaches the maximum (a step per cell ran past it
    // with the list a third of the way through).
    if (progress)
      progress(item * 2);
  }
  if (request.Hyperlinks && request.Format == fmtXLS)
    styleHyperlinkColumn(grid, columns);
  finishGrid(grid, prefs, request);
}

void FillGridFromShellList(TCellGrid& grid, const IOutputList& list, const TCustomPrefs& prefs,
                           const TGridStyleContext& style, const TGridFillRequest& request) {
  ApplyGridStyle(grid, prefs, style);
  sizeGrid(grid, list, false);
  RowBuffer row;
  fillHeaderRow(grid, list, false, row);
  row.kinds.assign(static_cast<std::size_t>(list.columnCount()), ckText);
  for (int item = 0; item < list.itemCount(); ++item) {
    list.itemCells(item, row.cells);
    row.cells.resize(static_cast<std::size_t>(list.columnCount()));
    for (std::string& cell : row.cells)
      cell = DropControlChars(std::move(cell));
    row.store(grid, item + 1);
  }
  finishGrid(grid, prefs, request);
}

} // namespace foliant
