/*
 * Implements TExcelFile over a TWorkbook that the object owns. Beside the workbook it keeps the
 * 1-based number of the active sheet, a column window, a modified flag and the byte image of the
 * opened container. Nearly every call acts on the active sheet, so SelectSheet or SetActiveSheet
 * has to come before calls meant for another sheet. Cell accessors find the sheet through
 * ActiveWorkSheet and quietly return empty values or do nothing when the active sheet is not a
 * worksheet. Calls that reach the workbook through Book fail with "There is no open file" until a
 * workbook exists. Cell setters finish with Changed, which raises the modified flag.
 */
#pragma once
// The workbook file of this engine: TExcelFile over an in-memory TWorkbook, opened from a
// compound file (or made from the empty-workbook template) and saved into a copy of that
// container with a new "Workbook" stream.
//
//   TXLSFile file(/*allowOverwriting=*/true);
//   file.CreateWorkbook();
//   file.NewFile(1);
//   file.SetCellValue(1, 1, TXlsValue::Text("Name"));
//   file.Save(false, "list.xls", nullptr);
//
// Contracts are those of TExcelFile. The modified flag is set by every change of cells,
// rows, columns or sheets and cleared by opening; a modified workbook is saved with its
// formulas' cached results reset, so that readers recalculate them.

#include "xlsAdapter/drawing/notes/RowComments.h"
#include "xlsAdapter/facade/TExcelFile.h"

#include <memory>

namespace foliant {

// Forward declarations are enough here because the members only use these types through pointers,
// references and a unique_ptr.
class TSheet;
class TWorkSheet;
class TWorkbook;
struct TRowsColsCopy;

class TXLSFile final : public TExcelFile {
 public:
  // Without AllowOverwriting, Save refuses to replace an existing file.
  explicit TXLSFile(bool allowOverwriting = false);
  // Declared rather than defined inline because m_workbook holds a TWorkbook that is only
  // forward-declared here, and unique_ptr needs the complete type wherever its destructor is
  // instantiated.
  ~TXLSFile() override;
  // The file is the sole owner of its workbook through m_workbook, so copying and copy assignment
  // are refused.
  TXLSFile(const TXLSFile&) = delete;
  TXLSFile& operator=(const TXLSFile&) = delete;

  [[nodiscard]] bool AllowOverwriting() const { return m_allowOverwriting; }
  // The workbook (null before CreateWorkbook), for the engine's own tests and tools.
  [[nodiscard]] TWorkbook* Workbook() const { return m_workbook.get(); }
  // Lets the active sheet's drawing objects take their places after widths or heights
  // changed.
  void SheetSizesChanged();

  // ---- cells (through the column window: column Col is window column Col - 1) ----
  [[nodiscard]] TXlsValue GetCellValue(std::int32_t row, std::int32_t col) override;
  // Col is counted from 1 from the window start. With m_windowFirstCol at 3 (column D),
  // SetCellValue(2, 1, v) writes cell D2. It goes through SetCellValueInWindow, so the XF passed
  // on is -1.
  void SetCellValue(std::int32_t row, std::int32_t col, const TXlsValue& value) override;
  [[nodiscard]] TXlsCellValue GetCellValueX(std::int32_t row, std::int32_t col) override;
  // Uses the same window mapping as SetCellValue, and the given Xf goes to the cell store together
  // with the value. Nothing is written when the active sheet is not a worksheet.
  void SetCellValueX(std::int32_t row, std::int32_t col, const TXlsValue& value, std::int32_t xf) override;
  // Hands Text and Xf straight to the cell list's SetText at window column Col - 1, without the
  // value path that StoreCell takes, and counts as a change.
  void SetCellText(std::int32_t row, std::int32_t col, std::string_view text, std::int32_t xf) override;
  // Reserves room for Count entries in the workbook's shared string table ahead of a bulk load. It
  // goes through Book, so it needs an open workbook.
  void ExpectTextCells(std::size_t count) override;
  // Unlike the value accessors, formulas ignore the column window: Col is the sheet's own 1-based
  // column, so column 1 is always sheet column index 0.
  [[nodiscard]] std::string GetCellFormula(std::int32_t row, std::int32_t col) override;
  // Stores the formula with an empty cached result and marks the file changed. Nothing happens
  // without an active worksheet.
  void SetCellFormula(std::int32_t row, std::int32_t col, std::string_view formula) override;

  // ---- comments (Index from 0) ----
  [[nodiscard]] std::int32_t GetCommentsCount(std::int32_t row) override;
  [[nodiscard]] std::string GetCommentText(std::int32_t row, std::int32_t index) override;
  [[nodiscard]] std::int32_t GetCommentColumn(std::int32_t row, std::int32_t index) override;

  // ---- pictures: Row 0 means every picture, a row selects through IndexPicturesByRow ----
  [[nodiscard]] std::string GetPictureName(std::int32_t row, std::int32_t index) override;
  [[nodiscard]] std::int32_t GetPicturesCount(std::int32_t row) override;

  // ---- named ranges (Index from 1) ----
  [[nodiscard]] std::int32_t GetRangeCount() override;
  [[nodiscard]] std::string GetRangeName(std::int32_t index) override;
  [[nodiscard]] std::int32_t GetRangeR1(std::int32_t index) override;
  [[nodiscard]] std::int32_t GetRangeR2(std::int32_t index) override;
  [[nodiscard]] std::int32_t GetRangeC1(std::int32_t index) override;
  [[nodiscard]] std::int32_t GetRangeC2(std::int32_t index) override;
  void SetRangeR1(std::int32_t index, std::int32_t value) override;
  void SetRangeR2(std::int32_t index, std::int32_t value) override;
  void SetRangeC1(std::int32_t index, std::int32_t value) override;
  void SetRangeC2(std::int32_t index, std::int32_t value) override;
  [[nodiscard]] std::int32_t GetRangeSheet(std::int32_t index) override;

  // ---- the active sheet ----
  [[nodiscard]] std::int32_t GetActiveSheet() override;
  void SetActiveSheet(std::int32_t value) override;
  [[nodiscard]] std::string GetActiveSheetName() override;
  void SetActiveSheetName(std::string_view value) override;
  [[nodiscard]] std::string GetActiveSheetCodeName() override;
  void SetActiveSheetCodeName(std::string_view value) override;
  [[nodiscard]] std::uint8_t GetActiveSheetVisible() override;
  void SetActiveSheetVisible(std::uint8_t value) override;

  // ---- columns and rows ----
  [[nodiscard]] std::int32_t GetColumnWidth(std::int32_t col) override;
  [[nodiscard]] std::int32_t GetColumnWidthHiddenIsZero(std::int32_t col) override;
  [[nodiscard]] std::int32_t GetRowHeight(std::int32_t row) override;
  [[nodiscard]] std::int32_t GetRowHeightHiddenIsZero(std::int32_t row) override;
  void SetColumnWidth(std::int32_t col, std::int32_t width) override;
  void SetRowHeight(std::int32_t row, std::int32_t height) override;
  [[nodiscard]] bool GetRowHidden(std::int32_t row) override;
  [[nodiscard]] bool GetColumnHidden(std::int32_t col) override;
  void SetRowHidden(std::int32_t row, bool hidden) override;
  void SetColumnHidden(std::int32_t col, bool hidden) override;
  [[nodiscard]] std::int32_t GetDefaultColWidth() override;
  [[nodiscard]] std::int32_t GetDefaultRowHeight() override;
  [[nodiscard]] bool GetAutoRowHeight(std::int32_t row) override;
  void SetAutoRowHeight(std::int32_t row, bool value) override;
  [[nodiscard]] std::int32_t GetColumnFormat(std::int32_t col) override;
  [[nodiscard]] std::int32_t GetRowFormat(std::int32_t row) override;
  void SetColumnFormat(std::int32_t col, std::int32_t xf) override;
  void SetRowFormat(std::int32_t row, std::int32_t xf) override;
  // Returns -1 both when no worksheet is active and when the cell does not exist. Like the formula
  // calls, it addresses sheet columns directly and ignores the window.
  [[nodiscard]] std::int32_t GetCellFormat(std::int32_t row, std::int32_t col) override;
  // Addresses the sheet column directly, not through the window, and marks the file changed when a
  // worksheet is active.
  void SetCellFormat(std::int32_t row, std::int32_t col, std::int32_t xf) override;

  // ---- palette, fonts and formats ----
  [[nodiscard]] TColor GetColorPalette(std::int32_t index) override;
  void SetColorPalette(std::int32_t index, TColor color) override;
  [[nodiscard]] TXlsFont GetFontList(std::int32_t index) override;
  void SetFontList(std::int32_t index, const TXlsFont& font) override;
  [[nodiscard]] TXlsFormat GetFormatList(std::int32_t index) override;
  void SetFormatList(std::int32_t index, const TXlsFormat& format) override;

  // ---- sheet view and page set-up ----
  [[nodiscard]] std::string GetPageFooter() override;
  [[nodiscard]] std::string GetPageHeader() override;
  void SetPageFooter(std::string_view text) override;
  void SetPageHeader(std::string_view text) override;
  [[nodiscard]] bool GetShowGridLines() override;
  void SetShowGridLines(bool value) override;
  [[nodiscard]] bool GetShowHeadings() override;
  void SetShowHeadings(bool value) override;
  [[nodiscard]] bool GetPrintGridLines() override;
  void SetPrintGridLines(bool value) override;
  [[nodiscard]] std::int32_t GetSheetZoom() override;
  void SetSheetZoom(std::int32_t percent) override;
  [[nodiscard]] TXlsMargins GetMargins() override;
  void SetMargins(const TXlsMargins& margins) override;
  [[nodiscard]] std::int32_t GetPrintNumberOfHorizontalPages() override;
  [[nodiscard]] std::int32_t GetPrintNumberOfVerticalPages() override;
  [[nodiscard]] std::int32_t GetPrintScale() override;
  [[nodiscard]] std::uint8_t GetPrintOptions() override;
  [[nodiscard]] bool GetPrintToFit() override;
  void SetPrintNumberOfHorizontalPages(std::int32_t value) override;
  void SetPrintNumberOfVerticalPages(std::int32_t value) override;
  void SetPrintScale(std::int64_t value) override;
  void SetPrintOptions(std::uint8_t flags) override;
  void SetPrintToFit(bool value) override;
  [[nodiscard]] bool GetPrintHCentered() override;
  [[nodiscard]] bool GetPrintVCentered() override;
  void SetPrintHCentered(bool value) override;
  void SetPrintVCentered(bool value) override;
  [[nodiscard]] std::int32_t GetPrintCopies() override;
  [[nodiscard]] TPrinterDriverSettings GetPrinterDriverSettings() override;
  [[nodiscard]] std::int32_t GetPrintPaperSize() override;
  [[nodiscard]] std::int32_t GetPrintXResolution() override;
  [[nodiscard]] std::int32_t GetPrintYResolution() override;
  void SetPrintCopies(std::int64_t value) override;
  void SetPrinterDriverSettings(const TPrinterDriverSettings& settings) override;
  void SetPrintPaperSize(std::int64_t value) override;
  void SetPrintXResolution(std::int64_t value) override;
  void SetPrintYResolution(std::int64_t value) override;

  // ---- file state ----
  [[nodiscard]] bool GetModified() override;
  void SetModified(bool value) override;
  [[nodiscard]] bool GetIsXltTemplate() override;
  void SetIsXltTemplate(bool value) override;

  // ---- merged cells ----
  [[nodiscard]] TXlsCellRange GetCellMergedBounds(std::int32_t row, std::int32_t col) override;
  [[nodiscard]] TXlsCellRange GetCellMergedList(std::int32_t index) override;

  // ---- workbook options ----
  [[nodiscard]] bool GetDates1904() override;
  [[nodiscard]] bool GetR1C1() override;
  [[nodiscard]] bool GetSaveExternalLinkValues() override;
  void SetDates1904(bool value) override;
  void SetR1C1(bool value) override;
  void SetSaveExternalLinkValues(bool value) override;
  [[nodiscard]] bool GetPrecisionAsDisplayed() override;
  void SetPrecisionAsDisplayed(bool value) override;
  [[nodiscard]] bool GetOutlineSummaryColsRightOfDetail() override;
  [[nodiscard]] bool GetOutlineSummaryRowsBelowDetail() override;
  [[nodiscard]] bool GetOutlineAutomaticStyles() override;
  void SetOutlineSummaryColsRightOfDetail(bool value) override;
  void SetOutlineSummaryRowsBelowDetail(bool value) override;
  void SetOutlineAutomaticStyles(bool value) override;

  // ---- the file and its sheets ----
  void CreateWorkbook() override;
  void FreeWorkbook() override;
  void OpenFile(const std::filesystem::path& fileName) override;
  void OpenTemplateFile(const std::filesystem::path& fileName) override;
  void NewFile(std::int32_t sheetCount) override;
  void OpenStream(const TOle2Source& stream) override;
  void CloseFile() override;
  void InsertAndCopySheets(std::int32_t copyFrom, std::int32_t insertBefore, std::int32_t sheetCount) override;
  void ClearSheet() override;
  void DeleteSheet(std::int32_t sheetCount) override;
  [[nodiscard]] std::int32_t GetSheetCount() override;
  void SelectSheet(std::int32_t index) override;
  void DeleteTaggedRows(std::string_view tag) override;
  void PageBreaksAtTags(std::string_view tag) override;
  void AddHPageBreak(std::int32_t row) override;
  void AddVPageBreak(std::int32_t col) override;
  void DeleteHPageBreak(std::int32_t row) override;
  void DeleteVPageBreak(std::int32_t col) override;
  [[nodiscard]] bool HasHPageBreak(std::int32_t row) override;
  [[nodiscard]] bool HasVPageBreak(std::int32_t col) override;
  void Save(bool autoClose, const std::filesystem::path& fileName, TOle2Sink* stream) override;
  void InsertAndCopyRows(std::int32_t firstRow, std::int32_t lastRow, std::int32_t destRow, std::int32_t count,
                         bool onlyFormulas) override;
  void InsertAndCopyCols(std::int32_t firstCol, std::int32_t lastCol, std::int32_t destCol, std::int32_t count,
                         bool onlyFormulas) override;
  void DeleteRows(std::int32_t row, std::int32_t count) override;
  void DeleteCols(std::int32_t col, std::int32_t count) override;
  void IndexPicturesByRow() override;
  [[nodiscard]] bool IsAvailable() override;
  void AddRange(const TXlsNamedRange& namedRange) override;

  // ---- pictures (Index from 0) ----
  void AssignPicture(std::int32_t row, std::int32_t index, std::span<const std::uint8_t> data,
                     TXlsPictureType type) override;
  void AssignPictureAndProperties(std::int32_t row, std::int32_t index, std::span<const std::uint8_t> data,
                                  TXlsPictureType type, const TImageProperties& properties,
                                  std::int32_t anchorType) override;
  void AssignPictureProperties(std::int32_t row, std::int32_t index, const TImageProperties& properties,
                               std::int32_t anchorType) override;
  void GetPicture(std::int32_t row, std::int32_t index, TXlsByteSink* data, TXlsPictureType& type,
                  TImageProperties& anchor) override;
  void DeleteImage(std::int32_t index) override;
  void ClearImage(std::int32_t index) override;
  void AddImage(std::span<const std::uint8_t> data, TXlsPictureType type, const TImageProperties& properties,
                std::int32_t placement) override;

  // ---- comments ----
  void SetCommentText(std::int32_t row, std::int32_t index, std::string_view text) override;
  void SetCellComment(std::int32_t row, std::int32_t col, const TImageProperties& properties,
                      std::string_view text) override;
  [[nodiscard]] std::string GetCellComment(std::int32_t row, std::int32_t col) override;

  // ---- the column window and raw cell access (WindowCol from 0) ----
  [[nodiscard]] std::int32_t GetColumnWindowWidth(std::int32_t row) override;
  [[nodiscard]] TXlsValue GetCellValueInWindow(std::int32_t row, std::int32_t windowCol) override;
  [[nodiscard]] TXlsCellValue GetCellValueXInWindow(std::int32_t row, std::int32_t windowCol) override;
  // Runs returned here count FirstChar and FontIndex from 0. GetCellValueRich and SetCellValueRich
  // count both from 1 and convert at the boundary.
  [[nodiscard]] TXlsValue GetCellValueRichInWindow(std::int32_t row, std::int32_t windowCol,
                                                   std::vector<TRichRun>& runs) override;
  void SetCellValueInWindow(std::int32_t row, std::int32_t windowCol, const TXlsValue& value) override;
  void SetCellValueXInWindow(std::int32_t row, std::int32_t windowCol, const TXlsValue& value,
                             std::int32_t xf) override;
  void SetCellValueRichInWindow(std::int32_t row, std::int32_t windowCol, const TXlsValue& value,
                                std::span<const TRichRun> runs) override;
  // Runs come back counted from 1, e.g. a run the store holds as FirstChar 0, FontIndex 5 is
  // returned as 1, 6.
  [[nodiscard]] TXlsValue GetCellValueRich(std::int32_t row, std::int32_t col, std::vector<TRichRun>& runs) override;
  void SetCellValueRich(std::int32_t row, std::int32_t col, const TXlsValue& value,
                        std::span<const TRichRun> runs) override;
  // Same as SetCellFromText with no base format.
  void SetCellFromTextNoFormat(std::int32_t row, std::int32_t col, std::string_view text,
                               std::optional<std::string> dateFormat, std::optional<std::string> timeFormat) override;
  // An empty DateFormat or TimeFormat is treated like an absent one. When the text yields a number
  // format and Format is null, the cell's own format, or the one a new cell there takes, is the
  // base it is merged into.
  void SetCellFromText(std::int32_t row, std::int32_t col, std::string_view text, const TXlsFormat* format,
                       std::optional<std::string> dateFormat, std::optional<std::string> timeFormat) override;
  // The 1-based number of the last used row, or 0 when no worksheet is active.
  [[nodiscard]] std::int32_t GetMaxRow() override;
  [[nodiscard]] std::int32_t GetMaxCol() override;
  // Also true when the active sheet is not a worksheet. It checks the row store for a record, not
  // the cell list.
  [[nodiscard]] bool IsEmptyRow(std::int32_t row) override;
  // An empty Formula deletes the cell instead of storing anything. Either way the file is marked
  // changed.
  void SetCellFormulaAndResult(std::int32_t row, std::int32_t col, const TXlsValue& result,
                               std::string_view formula) override;
  // Index counts the row's stored cells from 1 in list order, and the result is that cell's
  // 1-based sheet column. It returns 0 for an index outside 1..count or a row without cells.
  [[nodiscard]] std::int32_t GetColIndexColumn(std::int32_t row, std::int32_t index) override;
  [[nodiscard]] std::int32_t GetColIndexCount(std::int32_t row) override;
  // The inverse of GetColIndexColumn: the 1-based position of column Col's cell in the row's list,
  // or 0 when the row has no such cell.
  [[nodiscard]] std::int32_t GetColIndexOfColumn(std::int32_t row, std::int32_t col) override;
  // Moves the column window onto the columns of named range Index. Afterwards the window-based
  // value calls count columns from that range's first column.
  void SelectNamedRangeColumns(std::int32_t index) override;
  // The 1-based sheet column where the window starts, 1 until a range has been selected.
  [[nodiscard]] std::int32_t GetColumnWindowStart() override;
  // Does exactly what SetCellValueInWindow does.
  void SetCellValueInWindowAlias(std::int32_t row, std::int32_t windowCol, const TXlsValue& value) override;
  [[nodiscard]] bool IsWorksheet(std::int32_t sheetNumber) override;

  // ---- formats by list ----
  [[nodiscard]] TUsedPaletteColors GetUsedPaletteColors() override;
  [[nodiscard]] std::int32_t GetFontCount() override;
  [[nodiscard]] std::int32_t GetFormatCount() override;
  [[nodiscard]] std::int32_t AddFormat(const TXlsFormat& format) override;
  [[nodiscard]] std::int32_t AddFont(const TXlsFont& font) override;

  // ---- merged cells ----
  void MergeCells(std::int32_t firstRow, std::int32_t firstCol, std::int32_t lastRow, std::int32_t lastCol) override;
  void UnMergeCells(std::int32_t firstRow, std::int32_t firstCol, std::int32_t lastRow, std::int32_t lastCol) override;
  [[nodiscard]] std::int32_t GetCellMergedListCount() override;

  // ---- the clipboard: nothing in this engine ----
  void CopyToClipboard() override;
  void CopyRangeToClipboard(const TXlsCellRange& range) override;
  void PasteFromClipboard() override;

  // ---- hyperlinks (Index from 1; the range message with "HyperLinkIndex" outside) ----
  [[nodiscard]] std::int32_t GetHyperLinkCount() override;
  [[nodiscard]] THyperLink GetHyperLink(std::int32_t index) override;
  void SetHyperLink(std::int32_t index, const THyperLink& link) override;
  [[nodiscard]] TXlsCellRange GetHyperLinkCellRange(std::int32_t index) override;
  void SetHyperLinkCellRange(std::int32_t index, const TXlsCellRange& range) override;
  void AddHyperLink(const TXlsCellRange& range, const THyperLink& link) override;
  void DeleteHyperLink(std::int32_t index) override;

  // ---- outline levels ----
  [[nodiscard]] std::int32_t GetRowOutlineLevel(std::int32_t row) override;
  void SetRowOutlineLevel(std::int32_t firstRow, std::int32_t lastRow, std::int32_t level) override;
  [[nodiscard]] std::int32_t GetColOutlineLevel(std::int32_t col) override;
  void SetColOutlineLevel(std::int32_t firstCol, std::int32_t lastCol, std::int32_t level) override;

  // ---- panes ----
  void FreezePanes(std::int32_t row, std::int32_t col) override;
  void GetFrozenPanes(std::int32_t& row, std::int32_t& col) override;
  void SplitWindow(std::int32_t x, std::int32_t y) override;
  void GetSplitWindow(std::int32_t& x, std::int32_t& y) override;

  // ---- autofit: one line's height per row (times Adjustment), column widths unchanged ----
  void AutofitRow(std::int32_t firstRow, std::int32_t lastRow, bool allRows, bool keepAutomatic,
                  double adjustment) override;
  void AutofitCol(std::int32_t firstCol, std::int32_t lastCol, bool ignoreStrings, double adjustment) override;
  void AutofitRowsOnWorkbook(bool allRows, bool keepAutomatic, double adjustment) override;

  // ---- autofilter ----
  void SetAutoFilter(std::int32_t row, std::int32_t firstCol, std::int32_t lastCol) override;
  void RemoveAutoFilter() override;
  [[nodiscard]] bool HasAutoFilter() override;
  [[nodiscard]] bool HasAutoFilterAt(std::int32_t row, std::int32_t col) override;
  [[nodiscard]] TXlsCellRange GetAutoFilterRange() override;

  // ---- formats ----
  [[nodiscard]] std::int32_t GetDefaultFormat() override;
  // Formats under the workbook's date system, as reported by GetDates1904.
  [[nodiscard]] std::string FormatValue(const TXlsValue& value, std::string_view format, TColor& color) override;

 private:
  // The workbook, or "There is no open file".
  [[nodiscard]] TWorkbook& Book() const;
  // The active sheet when it is a worksheet, else null.
  [[nodiscard]] TWorkSheet* ActiveWorkSheet() const;
  // The active sheet whatever its kind ("There is no open file" without a workbook).
  [[nodiscard]] TSheet& ActiveSheetObject() const;
  // The 0-based position of the active sheet, e.g. m_activeSheet 1 gives 0.
  [[nodiscard]] std::int32_t SheetIndex() const { return m_activeSheet - 1; }
  // The drawing index of picture Index of Row (Row 0: Index itself).
  [[nodiscard]] std::int32_t PictureIndex(std::int32_t row, std::int32_t index) const;
  // Stores Value (with its XF when Format is given) as SetCellFromText decided.
  void StoreTypedValue(std::int32_t row, std::int32_t col, const TXlsValue& value, const TXlsFormat* format,
                       std::optional<std::string_view> numberFormat);
  // The format a text conversion starts from: the cell's, or the one a new cell takes.
  [[nodiscard]] std::int32_t OwnOrNewCellFormat(std::int32_t row, std::int32_t col);
  // Writes into cell store row Row - 1 and column m_windowFirstCol + WindowCol, passing the
  // workbook's 1904 setting, then calls Changed. Nothing happens without an active worksheet.
  void StoreCell(std::int32_t row, std::int32_t windowCol, const TXlsCellValue& value, std::span<const TRichRun> runs);
  // Copies rows or columns of the active worksheet as Copy says (nothing without one).
  void InsertAndCopy(const TRowsColsCopy& copy, bool onlyFormulas);
  // The cell setters call this after a successful write; reading never does.
  void Changed() { m_modified = true; }

  // 1-based, so a fresh object points at the first sheet.
  std::int32_t m_activeSheet = 1;
  // Null until CreateWorkbook; Book reports "There is no open file" while it is null.
  std::unique_ptr<TWorkbook> m_workbook;
  // The container read at open time, its "Workbook" stream left out, written back on save.
  std::vector<std::uint8_t> m_image;
  // First and last sheet columns of the column window, 0-based and inclusive. Both start at 0, so
  // the window begins at the first column and spans one column until SelectNamedRangeColumns
  // widens it.
  std::int32_t m_windowFirstCol = 0;
  std::int32_t m_windowLastCol = 0;
  // Taken from the constructor argument and reported by AllowOverwriting.
  bool m_allowOverwriting = false;
  // Raised by Changed.
  bool m_modified = false;
  // The per-row picture lookup that the row-addressed picture calls rely on. Row 0 does not use
  // it.
  TRowComments m_rowPictures;
};

} // namespace foliant
