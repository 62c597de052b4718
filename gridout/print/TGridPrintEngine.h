#pragma once
// The grid print engine: lays a block of the staging grid out on pages and draws them.
//
// Coordinates are MM_LOMETRIC: one unit is 0.1 mm, x grows to the right from the left
// edge of the printable area, y grows upward from its top edge, so a page spans y from 0
// down to the (negative) page bottom. Columns are split into strips that fit the page width
// (optionally scaled to it); each strip runs down the rows page by page, leaving room for
// the header and footer lines, and repeats fixed rows and columns when asked.
//
// Measured columns are laid out by need with the rule the PDF list and the RTF table share
// (PageColumnWidths.h): no column narrower than its widest word, the page turned (where the
// job allows) or the font made smaller where that saves strips, and the columns that still
// do not fit in strips with the first column (the names) again at their left. A column
// narrower than its widest text wraps its texts inside its cells, making the row taller.
// Widths from the grid's screen or the page setup's fixed width are capped at a share of the
// page and fitted to it by the page setup's rule instead, in strips of what fits.
//
// Cell lines are collected while a page is drawn and drawn when its rows are done, the
// lines of neighbouring cells that continue each other joined into one: a page then holds a
// few dozen long lines instead of four short ones per cell.
//
// Layout() counts the pages and records where each begins; DrawPage() then draws any one
// page from that record, so a preview turns to any page without laying out the ones before
// it. All measuring happens on a private measuring canvas, so the layout does not depend on
// the device it is later drawn on.
//
// An engine serves one grid state: build a new one when the grid or its page setup changes.

#include "gridout/CellGridTypes.h"
#include "gridout/PageColumnWidths.h"
#include "gridout/TPrintSettings.h"
#include "gridout/print/TGridPrintEvents.h"
#include "gridout/print/TGridPrintLayout.h"
#include "platform/gfx/MeasuringCanvas.h"

#include <climits>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class TCellGrid;
class TPrintSettings;

// What to print and on which page size.
struct TGridPrintJob {
  TGridRect Range;            // display columns and rows, inclusive
  int SelectionKind = 0;      // 0: every row and column of the range; 1: only selected ones
  int PageWidth = 0;          // printable width, 0.1 mm
  int PageBottom = 0;         // y of the printable area's bottom edge (negative), 0.1 mm
  bool Printing = false;      // drawing for paper (cell lines in paper widths) or a preview
  // The printable area of the page turned on its side, where a list too wide for the page
  // may be laid out instead; 0 when the page may not turn.
  int TurnedPageWidth = 0;
  int TurnedPageBottom = 0;
};

class TGridPrintEngine {
public:
  TGridPrintEngine(const TCellGrid& grid, const TGridPrintEvents& events, const TGridPrintJob& job);

  // Called with the layout so far each time a page start is added (the column widths and
  // strips known by then); returning false stops the layout there (Complete is then false).
  using PageAdded = std::function<bool(const TGridPrintLayout& sofar)>;

  // Counts the pages and records their starts. With `pagesNeeded`, the layout may stop once
  // that many pages are known (Complete is then false). Every page start is final when
  // added, so `pageAdded` may hand the pages on while the rest are laid out.
  [[nodiscard]] TGridPrintLayout Layout(int pagesNeeded = INT_MAX, const PageAdded& pageAdded = {});

  // Draws page `page` (1-based) of `layout` on a canvas in MM_LOMETRIC whose origin is the
  // top-left corner of the printable area. `totalPages` is the total shown in page numbers.
  // Returns false when OnPrintCancel asked to stop. Throws std::out_of_range for a page the
  // layout does not hold.
  bool DrawPage(Canvas& canvas, const TGridPrintLayout& layout, int page, int totalPages);

  // The time printed on the pages (the current time unless set).
  void SetPrintTime(std::time_t when) { m_printTime = when; m_fixedTime = true; }

  // The font height for a point size at the current print scale: negative (character
  // height), never 0 (which would mean the device's default size).
  [[nodiscard]] int PointsToPrintHeight(int points) const;

  // Base metrics (0.1 mm): the line gap G and the cell padding PAD.
  [[nodiscard]] int LineGap() const { return m_gap; }
  [[nodiscard]] int Padding() const { return m_pad; }

  // Size of one cell's printed content (real column), 0.1 mm.
  [[nodiscard]] Size MeasureCell(int col, int row);
  // Printed height of a row's content (not counting gaps and spacing), 0.1 mm.
  [[nodiscard]] int PrintRowHeight(int row);
  // Text of the page number on a page (PageNumberText of the page being drawn).
  [[nodiscard]] std::string PageNumberText(const TGridPrintLayout& layout, int page, int totalPages) const;

private:
  struct Strip;      // geometry of one strip: columns, positions, repeated fixed columns
  struct PageWalk;   // where a page's row loop ended
  struct CellDraw;   // one cell being drawn
  // A horizontal or vertical cell line waiting to be drawn: at `At` (its y or x), from `From`
  // to `To` (From <= To).
  struct CellLine {
    Pen LinePen;
    bool Vertical = false;
    int At = 0;
    int From = 0;
    int To = 0;
  };

  // Layout
  void computeColumnWidths(std::vector<int>& widths, std::vector<int>* words = nullptr, double scale = 1.0,
                           SampledRowTexts* rowTexts = nullptr);
  [[nodiscard]] int widestWordOfMeasuredLines();
  void widenWordsToEveryRow(std::vector<int>& words, std::span<const int> realCols);
  [[nodiscard]] bool laysOutByNeed() const;
  [[nodiscard]] std::vector<int> includedColumns() const;
  [[nodiscard]] std::vector<bool> blankColumns() const;
  [[nodiscard]] bool printsColumn(const TGridPrintLayout& layout, int col) const;
  [[nodiscard]] std::vector<ColumnNeed> columnNeeds(std::span<const int> columns, const std::vector<int>& natural,
                                                    const std::vector<int>& words) const;
  [[nodiscard]] bool fitsThePageReadably(const TGridPrintLayout& layout) const;
  [[nodiscard]] int leastColumnWidth(double scale);
  void layOutColumnsByNeed(TGridPrintLayout& layout, std::vector<int> natural, std::vector<int> words,
                           const SampledRowTexts& rowTexts);
  void widenToWords(std::vector<int>& widths, const std::vector<int>& words) const;
  [[nodiscard]] SampledRowTexts rowTextsOf(const SampledRowTexts& rowTexts, std::span<const int> columns) const;
  [[nodiscard]] double linesPerPage(int pageBottom) const;
  void capColumnWidths(TGridPrintLayout& layout, const std::vector<int>& words) const;
  [[nodiscard]] std::vector<int> rowsToMeasureForWidths() const;
  [[nodiscard]] bool measuresSampleOfRows() const;
  void fitToPage(TGridPrintLayout& layout) const;
  [[nodiscard]] std::vector<TGridPrintStrip> stripsOfWhatFits(const TGridPrintLayout& layout) const;
  [[nodiscard]] TGridPrintStrip nextStrip(const TGridPrintLayout& layout, int first) const;
  [[nodiscard]] bool repeatsFixedColumns(int first) const;
  [[nodiscard]] long long repeatedFixedWidth(const TGridPrintLayout& layout, int first) const;
  [[nodiscard]] long long columnsWidth(const TGridPrintLayout& layout, int first, int last) const;
  [[nodiscard]] Strip stripGeometry(const TGridPrintLayout& layout, int stripIndex) const;
  [[nodiscard]] int headerHeight() const;
  [[nodiscard]] int footerHeight() const;
  PageWalk walkPage(const TGridPrintLayout& layout, const Strip& strip, int firstRow, int pageIndex);
  int drawRowOfStrip(int y, int row, const Strip& strip);
  [[nodiscard]] bool rowIncluded(int row) const;
  [[nodiscard]] bool columnIncluded(int col) const;
  [[nodiscard]] int rowSpacing() const;
  [[nodiscard]] bool repeatsFixedRows(int row, int pageIndex) const;

  // Cells
  [[nodiscard]] Size measureCell(int col, int row, bool needWidth);
  [[nodiscard]] std::string_view cellText(int col, int row, std::string& scratch) const;
  [[nodiscard]] bool cellWordWrap(int col, int row, const TCellAppearance& look) const;
  [[nodiscard]] bool cellLineBreaks(int col, int row, bool wordWrap) const;
  void splitCellLines(std::string_view text, bool lineBreaks, std::vector<std::string_view>& lines) const;
  void wrapToCappedColumn(int col, const FontSpec& font, std::vector<std::string_view>& lines);
  [[nodiscard]] std::string_view shownLine(std::string_view line) const;
  void selectCellFont(Canvas& canvas, const FontSpec& font);
  int drawPrintRow(int y, int firstCol, int lastCol, int row, const Strip& strip, const std::vector<int>& positions);
  void drawCell(CellDraw& cell);
  void drawCellBackground(const CellDraw& cell, TColor color);
  int drawCheckBox(const CellDraw& cell);
  void drawCellText(const CellDraw& cell, std::string_view text, const TCellAppearance& look, bool wordWrap,
                    int textLeft);
  void drawCellLines(const CellDraw& cell);
  void addCellLine(const Pen& pen, Point from, Point to);
  void drawCollectedCellLines();
  [[nodiscard]] TCellBorders defaultCellBorders() const;

  // Page decorations
  void drawPageDecorations(const TGridPrintLayout& layout);
  void drawBlockLines(const Strip& strip, int y);
  void drawPositionText(const std::string& text, TPrintPosition position, int y);
  [[nodiscard]] int positionX(TPrintPosition position, int textWidth) const;
  void setRunPen(Canvas& canvas) const;

  const TCellGrid& m_grid;
  const TPrintSettings& m_settings;
  const TGridPrintEvents& m_events;
  TGridPrintJob m_job;
  MeasuringCanvas m_measure;
  Canvas* m_canvas = nullptr;   // the canvas being drawn on, null while laying out
  int m_page = 0;               // page being drawn (1-based) and the total shown with it
  int m_totalPages = -1;
  const TGridPrintLayout* m_layout = nullptr;

  double m_scale = 1.0;         // print scale: 1.0, or the fit factor while drawing
  double m_fitFactor = 1.0;     // S
  std::vector<int> m_widths;    // W, by display column
  std::vector<bool> m_capped;   // by display column: narrower than its widest text, texts wrap
  bool m_widthsSampled = false; // widths from a sample of the rows: wider texts wrap
  double m_k = 254.0 / 96.0;    // tenths of a millimetre per screen pixel
  int m_headerFontHeight = 0;   // HFH
  int m_footerFontHeight = 0;   // FFH
  int m_lineHeight = 0;         // LH
  int m_gap = 0;                // G
  int m_pad = 0;                // PAD
  int m_spacing = 0;            // SP
  int m_headerHeight = 0;       // H
  int m_footerHeight = 0;       // F
  bool m_partialRange = false;  // the range leaves out body rows at either end

  // Row heights: measured once while laying out and kept with the layout, so drawing a page
  // measures none again; a row not laid out goes through the one-entry cache.
  std::vector<int> m_rowHeights;                     // by row, -1 not measured; while laying out
  const std::vector<int>* m_knownHeights = nullptr;  // m_rowHeights, or the drawn layout's
  int m_cachedRow = -1;
  int m_cachedHeight = 0;
  const FontSpec* m_measureFont = nullptr;  // font selected on m_measure, and its scale
  double m_measureFontScale = 0;
  std::vector<std::string_view> m_lines;    // scratch
  std::vector<std::string_view> m_wrapped;  // scratch
  std::vector<CellLine> m_cellLines;        // of the page being drawn
  std::string m_textScratch;
  std::time_t m_printTime = 0;
  bool m_fixedTime = false;
};

} // namespace foliant
