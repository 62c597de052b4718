#pragma once
// The staging grid: the table that every list output is copied into before it is printed,
// previewed, saved or put on the clipboard. A plain object (no widget, no Qt): the grid
// fills write it, the writers of this module and of the RTF, XLS and report modules read it.
//
// Indexes and units
// - Columns and rows count from 0. Cells are addressed by (col, row) in that order, where
//   col is a real column index: hiding a column leaves its cells in place. ColCount() counts
//   the displayed columns, AllColCount() every real column; RealColIndex() maps a displayed
//   position to its real column.
// - Column widths and row heights are in screen pixels (at referenceScreenDpi()).
// - Colours are TColor (0x00BBGGRR, system colours and the clNone sentinel, platform/base).
// - Texts are UTF-8. They may hold anything a file name can: quotes, delimiters, CR, LF,
//   tabs, non-ASCII and bytes that are not UTF-8; the writers make their files well formed.
//
// Storage: each row keeps its texts in one block of the grid's own arena (TCellArena), with
// a 4-byte offset and a kind byte per cell; a changed cell gives its row a new block and the
// old one's room is reused. Looks are computed from rules (grid fonts and colours, fixed
// cells, bands, column styles) with sparse per-cell overrides, so a million rows of file
// names cost little more than their text. Reading is thread-compatible: const members may
// run concurrently as long as nothing modifies the grid.
//
// Failures: out-of-range reads give empty results; out-of-range writes throw
// std::out_of_range; the writers throw FileWriteError (platform/os/AtomicFile.h) naming the
// path, and never leave a half-written file (an existing file stays as it was).

#include "gridout/CellGridTypes.h"
#include "gridout/GridRow.h"
#include "gridout/TGridSaveOptions.h"
#include "gridout/THTMLSettings.h"
#include "gridout/TPrintSettings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace foliant {

class TextMeasurer;

// Hooks of the grid. None is needed; the program assigns only OnFileProgress and OnOpenFile.
struct TCellGridEvents {
  // Raised for every cell a writer saves, with its final text, which the handler may change.
  std::function<void(int col, int row, std::string& value)> OnSaveCell;
  // Raised with the text of an empty check-box cell (checked / not checked).
  std::function<void(int col, int row, std::string& value)> OnGetCheckTrue;
  std::function<void(int col, int row, std::string& value)> OnGetCheckFalse;
  // The text writers' progress (delimited text, HTML, fixed-width text): 0 to 100, once per
  // distinct value.
  std::function<void(int percent)> OnFileProgress;
  // Opens a written file with its associated program (HTML AutoOpen / AutoPreview).
  std::function<void(const std::filesystem::path& file)> OnOpenFile;
};

class TCellGrid {
public:
  // An empty grid of 5 columns and 5 rows with one fixed row.
  TCellGrid();
  TCellGrid(const TCellGrid&) = delete;
  TCellGrid& operator=(const TCellGrid&) = delete;
  TCellGrid(TCellGrid&&) noexcept = default;
  TCellGrid& operator=(TCellGrid&&) noexcept = default;
  ~TCellGrid();

  // ---- Dimensions ---------------------------------------------------------------------

  // Displayed columns (hidden columns are not counted).
  [[nodiscard]] int ColCount() const { return AllColCount() - m_hiddenCount; }
  // Sets the displayed column count; real columns are added or removed at the right end.
  void SetColCount(int count);
  // Every real column: ColCount() + HiddenColCount().
  [[nodiscard]] int AllColCount() const { return m_allColCount; }
  [[nodiscard]] int RowCount() const { return static_cast<int>(m_rows.size()); }
  void SetRowCount(int count);

  // Fixed rows at the top, fixed columns at the left, fixed footer rows at the bottom and
  // fixed columns at the right: drawn in FixedFont on FixedColor, kept out of bands.
  [[nodiscard]] int FixedRows() const { return m_fixedRows; }
  void SetFixedRows(int count);
  [[nodiscard]] int FixedCols() const { return m_fixedCols; }
  void SetFixedCols(int count);
  [[nodiscard]] int FixedFooters() const { return m_fixedFooters; }
  void SetFixedFooters(int count);
  [[nodiscard]] int FixedRightCols() const { return m_fixedRightCols; }
  void SetFixedRightCols(int count);

  // Inserts `count` empty rows before `row` (row == RowCount() appends) / removes rows.
  // Cells, per-cell extras, heights, selections and merged ranges move with their rows.
  void InsertRows(int row, int count);
  void RemoveRows(int row, int count);

  // ---- Cells --------------------------------------------------------------------------

  // The stored text of a cell (empty outside the grid). The view stays valid until the
  // row is changed.
  [[nodiscard]] std::string_view Cells(int col, int row) const;
  // Stores a text; kinds other than ckText are for the program's own fills only.
  void SetCell(int col, int row, std::string_view text, TCellKind kind = ckText);
  // Stores a whole row at once (the fast way to fill); `kinds` is empty (all text) or as
  // long as `texts`. Cells past texts.size() become empty.
  void SetRow(int row, std::span<const std::string_view> texts, std::span<const TCellKind> kinds = {});
  [[nodiscard]] TCellKind CellKind(int col, int row) const {
    const TGridRow* r = rowAt(row);
    return r ? r->kind(col) : ckText;
  }
  void SetCellKind(int col, int row, TCellKind kind);

  // The shown text: what the grid displays, the stored text unless a shown text was set
  // (as the grid's own formatting would give it).
  [[nodiscard]] std::string_view ShownText(int col, int row) const;
  void SetShownText(int col, int row, std::string_view text);
  void ClearShownText(int col, int row);

  // Empties every cell: texts, kinds, shown texts, cell styles, check boxes and merged
  // ranges. Dimensions, sizes, fonts, colours, column styles and options stay.
  void ClearCells();

  // ---- Check boxes --------------------------------------------------------------------

  void AddCheckBox(int col, int row, bool checked);
  void AddTriStateCheckBox(int col, int row, TCheckState state);
  void RemoveCheckBox(int col, int row);
  [[nodiscard]] TCellType CellType(int col, int row) const;
  [[nodiscard]] TCheckState CheckState(int col, int row) const;
  void SetCheckState(int col, int row, TCheckState state);

  // ---- Hidden columns -----------------------------------------------------------------

  // Hides / shows a real column; ColCount() drops / grows by one.
  void HideColumn(int realCol);
  void UnHideColumn(int realCol);
  [[nodiscard]] bool IsHiddenColumn(int realCol) const;
  [[nodiscard]] int HiddenColCount() const { return m_hiddenCount; }
  // The real column of the index-th displayed column (index itself when none is hidden
  // or when index lies outside the displayed columns).
  [[nodiscard]] int RealColIndex(int index) const;
  // The displayed position of a real column; -1 for a hidden one.
  [[nodiscard]] int DisplayColIndex(int realCol) const;

  // ---- Merged cells -------------------------------------------------------------------

  // Merges the block of `cols` x `rows` cells whose top-left (base) cell is (col, row).
  // The base cell's text and look stand for the block. Throws std::invalid_argument when
  // the block overlaps another merged block or leaves the grid.
  void MergeCells(int col, int row, int cols, int rows);
  // Undoes the merge whose base cell is (col, row).
  void SplitCell(int col, int row);
  [[nodiscard]] bool HasMergedCells() const { return !m_merges.empty(); }
  // Extra columns and rows of a base cell beyond itself; (0, 0) for any other cell.
  [[nodiscard]] TCellSpan CellSpan(int col, int row) const;
  // The base cell of the merged block holding (col, row), if any.
  [[nodiscard]] std::optional<TGridCoord> MergeBase(int col, int row) const;
  // The cell is the base of a merged block.
  [[nodiscard]] bool IsBaseCell(int col, int row) const;
  // The cell lies in a merged block but is not its base: writers skip it.
  [[nodiscard]] bool IsCoveredCell(int col, int row) const;
  // The merged block holding the cell spans several columns / several rows.
  [[nodiscard]] bool IsXMerged(int col, int row) const;
  [[nodiscard]] bool IsYMerged(int col, int row) const;
  // Every merged block, ordered by row, then column.
  [[nodiscard]] std::vector<TMergedRange> MergedRanges() const;

  // ---- Look ---------------------------------------------------------------------------

  [[nodiscard]] const FontSpec& Font() const { return m_font; }
  void SetFont(const FontSpec& font) { m_font = font; }
  [[nodiscard]] const FontSpec& FixedFont() const { return m_fixedFont; }
  void SetFixedFont(const FontSpec& font) { m_fixedFont = font; }
  // Background of normal cells (clWindow by default).
  [[nodiscard]] TColor Color() const { return m_color; }
  void SetColor(TColor color) { m_color = color; }
  // Background of fixed cells (clBtnFace by default).
  [[nodiscard]] TColor FixedColor() const { return m_fixedColor; }
  void SetFixedColor(TColor color) { m_fixedColor = color; }
  [[nodiscard]] const TBands& Bands() const { return m_bands; }
  void SetBands(const TBands& bands) { m_bands = bands; }
  // The background the preferences choose: bands of `primary` and `secondary` when `bands`,
  // else `primary` for every normal cell (the band colours then stay as they were).
  void SetBackground(bool bands, TColor primary, TColor secondary);
  // Grid-wide word wrap of cell texts.
  [[nodiscard]] bool WordWrap() const { return m_wordWrap; }
  void SetWordWrap(bool on) { m_wordWrap = on; }
  // Grid lines: width in pixels (0 hides them), colour, and which lines are drawn.
  [[nodiscard]] int GridLineWidth() const { return m_gridLineWidth; }
  void SetGridLineWidth(int width) { m_gridLineWidth = width; }
  [[nodiscard]] TColor GridLineColor() const { return m_gridLineColor; }
  void SetGridLineColor(TColor color) { m_gridLineColor = color; }
  [[nodiscard]] bool VertLines() const { return m_vertLines; }
  [[nodiscard]] bool HorzLines() const { return m_horzLines; }
  void SetGridLines(bool vertical, bool horizontal) {
    m_vertLines = vertical;
    m_horzLines = horizontal;
  }

  // A column's look, laid over the grid's rules for its non-fixed cells (a hyperlink column
  // in blue underlined text, a right-aligned size column).
  void SetColumnStyle(int realCol, const TCellStyle& style);
  [[nodiscard]] const TCellStyle* ColumnStyle(int realCol) const;
  void ClearColumnStyles() { m_columnStyles.clear(); }
  // One cell's own look, laid over everything else (fixed cells included).
  void SetCellStyle(int col, int row, const TCellStyle& style);
  [[nodiscard]] const TCellStyle* CellStyle(int col, int row) const;
  void ClearCellStyle(int col, int row);

  // A fixed cell: in the fixed rows, fixed columns, fixed footer rows or fixed right columns.
  [[nodiscard]] bool IsFixedCell(int col, int row) const;
  // The cell's font, background, alignment and word wrap as the grid would paint it: fixed
  // cells in FixedFont on FixedColor; other cells in Font on the band colour (bands on) or
  // Color; then the column's style (non-fixed cells) and the cell's own style. For the
  // printer, bands apply only with Bands().Print, and without PrintSettings().UseDisplayFont
  // the base fonts are PrintSettings().Font and FixedFont.
  [[nodiscard]] TCellAppearance CellAppearance(int col, int row,
                                               TAppearanceUse use = TAppearanceUse::Screen) const;
  // CellAppearance(col, row).Alignment, cheaper.
  [[nodiscard]] TAlignment CellAlignment(int col, int row) const;
  // Rows of one look class give the same CellAppearance(col, row, use) for every column
  // (the rules depend only on the class and the column), so a writer may work a look out
  // once per class and column. kOwnLook: some cell of the row has extras of its own; ask
  // cell by cell.
  static constexpr std::uint32_t kOwnLook = 0xFFFFFFFF;
  [[nodiscard]] std::uint32_t RowLookClass(int row, TAppearanceUse use = TAppearanceUse::Screen) const;

  // ---- Sizes --------------------------------------------------------------------------

  [[nodiscard]] int DefaultColWidth() const { return m_defaultColWidth; }
  void SetDefaultColWidth(int width);
  [[nodiscard]] int DefaultRowHeight() const { return m_defaultRowHeight; }
  void SetDefaultRowHeight(int height);
  // Width of a real column (hidden ones keep theirs) and height of a row, in pixels.
  [[nodiscard]] int ColWidth(int realCol) const;
  void SetColWidth(int realCol, int width);
  [[nodiscard]] int RowHeight(int row) const;
  void SetRowHeight(int row, int height);
  // Gap between a cell's edge and its text (2, 2 pixels unless set).
  [[nodiscard]] TTextOffset TextOffset() const { return m_textOffset; }
  void SetTextOffset(TTextOffset offset) { m_textOffset = offset; }

  // Sizes columns to their widest shown text (each line with Multilinecells) plus
  // `padding` pixels, fixed rows included; rows to their number of lines times the line
  // height of their fonts, plus `padding`. Text is measured with Measurer() at
  // referenceScreenDpi(). AutoSizeCells sizes both in one pass over the cells.
  void AutoSizeCells(int padding = 4);
  // What AutoSizeCells sets, measured without changing the grid (a long grid can be measured
  // away from the thread that owns it), and setting it; `rowDone` is told of each row
  // measured (it may throw to stop). An empty list leaves its sizes as they are.
  struct TCellSizes {
    std::vector<int> ColWidths;  // by real column
    std::vector<int> RowHeights; // by row
  };
  [[nodiscard]] TCellSizes MeasureCells(int padding = 4, const std::function<void(int row)>& rowDone = {}) const;
  void SetCellSizes(TCellSizes sizes);
  void AutoSizeColumns(int padding = 4);
  void AutoSizeColumn(int realCol, int padding = 4);
  void AutoSizeRows(int padding = 4);
  void AutoSizeRow(int row, int padding = 4);
  // The width of a cell's shown text (its widest line with Multilinecells) and of its
  // widest blank-separated word in the cell's font, measured as AutoSizeCells measures,
  // without padding: what holds the text on one line, and the least that keeps its words whole.
  [[nodiscard]] int CellTextWidth(int col, int row) const;
  [[nodiscard]] int CellWidestWordWidth(int col, int row) const;
  // The widest blank-separated word of a column's cells in rows [fromRow, endRow), as
  // CellWidestWordWidth measures it, every row cheaply enough for a list of millions.
  [[nodiscard]] int ColumnWidestWordWidth(int col, int fromRow, int endRow) const;
  // The measurer for autosize; defaultTextMeasurer() unless one is set (not owned).
  [[nodiscard]] const TextMeasurer& Measurer() const;
  void SetMeasurer(const TextMeasurer* measurer) { m_measurer = measurer; }

  // ---- Selection ----------------------------------------------------------------------

  [[nodiscard]] TGridRect Selection() const { return m_selection; }
  void SetSelection(const TGridRect& rect) { m_selection = rect; }
  // Disjunct selections of whole rows and columns (see MouseActions()).
  [[nodiscard]] bool RowSelect(int row) const;
  void SetRowSelect(int row, bool selected);
  [[nodiscard]] bool ColSelect(int realCol) const;
  void SetColSelect(int realCol, bool selected);
  void ClearRowSelect() { m_rowSelected.clear(); }
  void ClearColSelect() { m_colSelected.clear(); }
  // Within the selection rectangle, or in a selected row or column.
  [[nodiscard]] bool IsSelected(int col, int row) const;

  // ---- Sorting ------------------------------------------------------------------------

  // Orders the non-fixed rows by the stored text of a real column, compared byte by byte
  // without case for ASCII letters; rows that compare equal keep their order. Row extras
  // and heights move with their rows. Throws std::logic_error when cells are merged.
  void SortByColumn(int realCol, bool ascending = true);
  // The two halves of SortByColumn, for a caller that sorts a long grid on another thread:
  // SortedRowOrder only reads (it may run while nothing modifies the grid) and gives the
  // non-fixed rows' numbers in their sorted order; `progress`, when given, is told now and
  // then how many rows were looked at, and may throw to stop the sort. ReorderRows then puts
  // the rows in that order (an order of other rows throws std::invalid_argument).
  [[nodiscard]] std::vector<int> SortedRowOrder(int realCol, bool ascending = true,
                                                const std::function<void(int rows)>& progress = {}) const;
  void ReorderRows(std::span<const int> order);

  // ---- Options ------------------------------------------------------------------------

  [[nodiscard]] TGridSaveOptions& SaveOptions() { return m_saveOptions; }
  [[nodiscard]] const TGridSaveOptions& SaveOptions() const { return m_saveOptions; }
  [[nodiscard]] THTMLSettings& HTMLSettings() { return m_htmlSettings; }
  [[nodiscard]] const THTMLSettings& HTMLSettings() const { return m_htmlSettings; }
  [[nodiscard]] TPrintSettings& PrintSettings() { return m_printSettings; }
  [[nodiscard]] const TPrintSettings& PrintSettings() const { return m_printSettings; }
  [[nodiscard]] TURLSettings& URLSettings() { return m_urlSettings; }
  [[nodiscard]] const TURLSettings& URLSettings() const { return m_urlSettings; }
  [[nodiscard]] TGridNavigation& Navigation() { return m_navigation; }
  [[nodiscard]] const TGridNavigation& Navigation() const { return m_navigation; }
  [[nodiscard]] TMouseActions& MouseActions() { return m_mouseActions; }
  [[nodiscard]] const TMouseActions& MouseActions() const { return m_mouseActions; }
  [[nodiscard]] TCellGridEvents& Events() { return m_events; }
  [[nodiscard]] const TCellGridEvents& Events() const { return m_events; }

  // ---- Save range and the text a writer saves -----------------------------------------

  // The block the writers cover (grid indexes): the whole grid with IncludeFixedCells,
  // else without the fixed columns and/or rows that IncludeFixedCols / IncludeFixedRows
  // leave out.
  [[nodiscard]] int SaveRangeFirstCol() const;
  [[nodiscard]] int SaveRangeFirstRow() const;
  [[nodiscard]] int SaveRangeLastCol() const;
  [[nodiscard]] int SaveRangeLastRow() const;
  [[nodiscard]] TGridRect SaveRange() const;

  // The text of the cell at real column `col` as every writer saves it: the shown text
  // (SaveDisplayText) or the stored one; an empty check-box cell gives CheckTrueText or
  // CheckFalseText; a markup cell loses its tags without KeepHTMLTags; a rich-text cell
  // gives its plain text (lines ending in CR LF), or with RTFAsRawText its source without
  // CR and LF; finally OnSaveCell. The result views the grid or `scratch`.
  std::string_view CellSaveText(int col, int row, std::string& scratch) const {
    // The usual cell (a text cell without extras) is its stored text.
    if (row >= 0 && row < RowCount() && col >= 0 && col < m_allColCount && !m_events.OnSaveCell) {
      const TGridRow& r = m_rows[static_cast<std::size_t>(row)];
      if (!r.hasExtras() && r.kind(col) == ckText)
        return r.text(col);
    }
    return cellSaveTextCarefully(col, row, scratch);
  }
  [[nodiscard]] std::string CellSaveText(int col, int row) const;
  // A row as stored, for writers that take whole rows at once; it views the grid, which
  // must not change meanwhile.
  struct TStoredRow {
    TRowTexts Texts;
    // True when CellSaveText gives every cell of the row as stored: no OnSaveCell, no cell
    // of the row with extras, every cell a plain text cell.
    bool Plain = false;
  };
  [[nodiscard]] TStoredRow StoredRow(int row) const {
    const TGridRow* r = rowAt(row);
    if (r == nullptr)
      return {};
    return {r->texts(), !m_events.OnSaveCell && !r->hasExtras() && r->allText()};
  }
  // A hint for code that reads the grid row by row: start loading `row` (ignored outside
  // the grid). Call it kPrefetchAhead rows ahead of the row being read.
  static constexpr int kPrefetchAhead = 4;
  void PrefetchRow(int row) const {
    if (row >= 0 && row < RowCount())
      m_rows[static_cast<std::size_t>(row)].prefetch();
  }
  // The stored text of a cell without HTML tags (HTMLStrip).
  [[nodiscard]] std::string StrippedCell(int col, int row) const;

  // ---- Writers ------------------------------------------------------------------------
  // Files: with useEncoding, in SaveOptions().FileEncoding with its preamble; without,
  // UTF-8 without preamble (HTML: ASCII, other characters as "?"). Lines end in CR LF.

  // Delimited text of the save range (cells separated by the delimiter, quoted as needed).
  void SaveAsDelimitedText(const std::filesystem::path& file, bool useEncoding = true) const;
  void WriteDelimitedText(const std::filesystem::path& file, bool append, bool useEncoding) const;
  // Fixed-width text: every column as wide as its longest line, aligned like its cells.
  void SaveAsFormattedText(const std::filesystem::path& file, bool useEncoding = true) const;
  void WriteFormattedText(const std::filesystem::path& file, bool append, bool useEncoding) const;
  // Characters of the longest line of a real column over all rows.
  [[nodiscard]] int ColumnTextWidth(int realCol) const;
  // An HTML page: one table, one CSS class per distinct cell look.
  void SaveAsHTML(const std::filesystem::path& file, bool autoOpen = false, bool useEncoding = true) const;
  void WriteHTMLFile(const std::filesystem::path& file, bool append, bool useEncoding, bool autoOpen) const;
  // The HTML document text (style block and table) as the clipboard takes it.
  [[nodiscard]] std::string BuildHTML() const;
  // The clipboard text of a block: cells separated by TAB, rows ended by CR LF when the
  // block spans several rows. With selectedOnly, only selected rows / columns.
  [[nodiscard]] std::string RangeAsText(const TGridRect& rect, bool selectedOnly) const;

  // Heap bytes held by the cells and the row and column tables (allocator overhead not
  // counted).
  [[nodiscard]] std::size_t MemoryBytes() const;
  // Bytes the grid's cell blocks take from the system, free and unused room included.
  [[nodiscard]] std::size_t CellMemoryBytes() const { return m_cellArena ? m_cellArena->MappedBytes() : 0; }

private:
  std::string_view cellSaveTextCarefully(int col, int row, std::string& scratch) const;
  [[nodiscard]] const TGridRow* rowAt(int row) const;
  [[nodiscard]] TGridRow* rowAt(int row);
  TGridRow& writableRow(int col, int row);
  // The row heights one per row, for a change to some of them.
  std::vector<int>& ownRowHeights();
  TCellArena& cellArena();
  [[nodiscard]] const TCellExtras* extrasAt(int col, int row) const;
  TCellExtras& writableExtras(int col, int row);
  void dropEmptyExtras(int col, int row);
  void rebuildColumnMap();
  void rebuildMergeIndex();
  void shiftMergesForInsert(int row, int count);
  void shiftMergesForRemove(int row, int count);
  // The merged block holding a cell, or kNoMerge. (A plain index: an optional built on the
  // stack and read back whole stalls the processor in the writers' inner loops.)
  static constexpr std::uint32_t kNoMerge = 0xFFFFFFFF;
  [[nodiscard]] std::uint32_t mergeIndexOf(int col, int row) const {
    return m_merges.empty() ? kNoMerge : findMergeIndex(col, row);
  }
  [[nodiscard]] std::uint32_t findMergeIndex(int col, int row) const;
  using TLineHeightCache = std::vector<std::pair<const FontSpec*, int>>;
  [[nodiscard]] int textWidth(std::string_view text, const FontSpec& font) const;
  [[nodiscard]] int lineHeight(const FontSpec* font, TLineHeightCache& cache) const;
  [[nodiscard]] int rowTextHeight(int row, TLineHeightCache& cache) const;
  [[nodiscard]] TCellSizes measureCells(bool columns, bool rows, int padding,
                                      const std::function<void(int row)>& rowDone) const;

  std::vector<TGridRow> m_rows;
  // The rows' cell blocks. Declared after m_rows, so a move assignment frees the old rows
  // into the old arena before it goes; held by pointer, so blocks keep their arena when the
  // grid moves.
  std::unique_ptr<TCellArena> m_cellArena = std::make_unique<TCellArena>();
  // Empty while every row has the height it was made with (a filled list of 10^6 rows sets
  // none); else one per row.
  std::vector<int> m_rowHeights;
  int m_allColCount = 5;
  int m_fixedRows = 1;
  int m_fixedCols = 0;
  int m_fixedFooters = 0;
  int m_fixedRightCols = 0;

  std::vector<bool> m_hidden; // by real column
  int m_hiddenCount = 0;
  std::vector<int> m_displayToReal; // filled while columns are hidden

  std::vector<TMergedRange> m_merges;
  std::unordered_map<std::uint64_t, std::uint32_t> m_mergeIndex; // cell -> its block

  FontSpec m_font;
  FontSpec m_fixedFont;
  TColor m_color = clWindow;
  TColor m_fixedColor = clBtnFace;
  TBands m_bands;
  bool m_wordWrap = false;
  int m_gridLineWidth = 1;
  TColor m_gridLineColor = clSilver;
  bool m_vertLines = true;
  bool m_horzLines = true;
  std::vector<std::optional<TCellStyle>> m_columnStyles; // by real column

  int m_defaultColWidth = 64;
  int m_defaultRowHeight = 24;
  std::vector<int> m_colWidths; // by real column
  TTextOffset m_textOffset;
  const TextMeasurer* m_measurer = nullptr;

  TGridRect m_selection{0, 0, 0, 0};
  std::vector<bool> m_rowSelected;
  std::vector<bool> m_colSelected;

  TGridSaveOptions m_saveOptions;
  THTMLSettings m_htmlSettings;
  TPrintSettings m_printSettings;
  TURLSettings m_urlSettings;
  TGridNavigation m_navigation;
  TMouseActions m_mouseActions;
  TCellGridEvents m_events;
};

// ---- Small lookups, inline because every writer asks them for every cell ---------------

inline const TGridRow* TCellGrid::rowAt(int row) const {
  return (row >= 0 && row < RowCount()) ? &m_rows[static_cast<std::size_t>(row)] : nullptr;
}

inline TGridRow* TCellGrid::rowAt(int row) {
  return (row >= 0 && row < RowCount()) ? &m_rows[static_cast<std::size_t>(row)] : nullptr;
}

inline const TCellExtras* TCellGrid::extrasAt(int col, int row) const {
  const TGridRow* r = rowAt(row);
  return (r && r->hasExtras()) ? r->extras(col) : nullptr;
}

inline bool TCellGrid::IsFixedCell(int col, int row) const {
  return row < m_fixedRows || row >= RowCount() - m_fixedFooters || col < m_fixedCols ||
         col >= m_allColCount - m_fixedRightCols;
}

inline TCellSpan TCellGrid::CellSpan(int col, int row) const {
  const std::uint32_t i = mergeIndexOf(col, row);
  if (i == kNoMerge)
    return {};
  const TMergedRange& m = m_merges[i];
  return (m.Col == col && m.Row == row) ? m.Span : TCellSpan{};
}

inline std::optional<TGridCoord> TCellGrid::MergeBase(int col, int row) const {
  const std::uint32_t i = mergeIndexOf(col, row);
  if (i == kNoMerge)
    return std::nullopt;
  return TGridCoord{m_merges[i].Col, m_merges[i].Row};
}

inline bool TCellGrid::IsBaseCell(int col, int row) const {
  const std::uint32_t i = mergeIndexOf(col, row);
  return i != kNoMerge && m_merges[i].Col == col && m_merges[i].Row == row;
}

inline bool TCellGrid::IsCoveredCell(int col, int row) const {
  const std::uint32_t i = mergeIndexOf(col, row);
  return i != kNoMerge && !(m_merges[i].Col == col && m_merges[i].Row == row);
}

inline bool TCellGrid::IsXMerged(int col, int row) const {
  const std::uint32_t i = mergeIndexOf(col, row);
  return i != kNoMerge && m_merges[i].Span.X > 0;
}

inline bool TCellGrid::IsYMerged(int col, int row) const {
  const std::uint32_t i = mergeIndexOf(col, row);
  return i != kNoMerge && m_merges[i].Span.Y > 0;
}

inline std::uint32_t TCellGrid::RowLookClass(int row, TAppearanceUse use) const {
  const TGridRow* r = rowAt(row);
  if (!r || r->hasExtras())
    return kOwnLook;
  if (row < m_fixedRows)
    return 0;
  if (row >= RowCount() - m_fixedFooters)
    return 1;
  const bool banded = m_bands.Active && (use == TAppearanceUse::Screen || m_bands.Print);
  return banded ? 2 + static_cast<std::uint32_t>((row - m_fixedRows) % 2) : 2;
}

inline TAlignment TCellGrid::CellAlignment(int col, int row) const {
  if (const TCellExtras* e = extrasAt(col, row); e && e->Style && e->Style->Alignment)
    return *e->Style->Alignment;
  if (IsFixedCell(col, row))
    return taLeftJustify;
  const TCellStyle* style = ColumnStyle(col);
  return (style && style->Alignment) ? *style->Alignment : taLeftJustify;
}

inline const TCellStyle* TCellGrid::ColumnStyle(int realCol) const {
  if (realCol < 0 || realCol >= static_cast<int>(m_columnStyles.size()))
    return nullptr;
  const auto& style = m_columnStyles[static_cast<std::size_t>(realCol)];
  return style ? &*style : nullptr;
}

} // namespace foliant
