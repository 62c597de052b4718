#pragma once
// The operations through which the grid export (and any other user) reads and writes a
// workbook file, independent of how the file is held. TXLSFile implements them over the
// in-memory workbook of this engine.
//
// Conventions of every operation:
// - Rows, columns, sheet numbers and the indexes of names and hyperlinks count from 1;
//   picture, comment and merged-range indexes count from 0 (as noted). Rows run to 65536,
//   columns to 256.
// - Operations on the active sheet do nothing, or give their neutral value (noted below),
//   when the active sheet is not a worksheet.
// - Column widths are in 1/256 of the width of "0" in the default font; row heights in
//   twips (1/20 point); margins in inches.
// - Texts are UTF-8. Colours are 1-based palette positions (1 to 56) inside formats and
//   fonts, and RGB TColor values (0x00BBGGRR) for the palette itself.
// - Failures raise EExcelException with the engine's messages ("Invalid Row (%d)", "The
//   index "%d" of the property "%s" is not in the range %d-%d", ...).

#include "platform/base/Color.h"
#include "xlsAdapter/base/XlsCellRange.h"
#include "xlsAdapter/base/XlsValue.h"
#include "xlsAdapter/cells/XlsCellValue.h"
#include "xlsAdapter/drawing/ImageProperties.h"
#include "xlsAdapter/drawing/picture/PictureType.h"
#include "xlsAdapter/formats/XlsFormat.h"
#include "xlsAdapter/records/HLinkRecords.h"
#include "xlsAdapter/records/PrintRecords.h"
#include "xlsAdapter/sheet/XlsMargins.h"
#include "xlsAdapter/strings/RichString.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class TOle2Sink;
class TOle2Source;
class TXlsByteSink;

// Which palette entries fonts and cell formats use: index 0 to 56 (0 is never a colour).
using TUsedPaletteColors = std::array<bool, 57>;

class TExcelFile {
public:
  virtual ~TExcelFile() = default;

  // ---- cells (through the column window: column Col is window column Col - 1) ----
  [[nodiscard]] virtual TXlsValue GetCellValue(std::int32_t row, std::int32_t col) = 0;
  // Keeps the cell's format (a new cell takes the default one).
  virtual void SetCellValue(std::int32_t row, std::int32_t col, const TXlsValue& value) = 0;
  // Value and XF; neutral: empty and XF -1.
  [[nodiscard]] virtual TXlsCellValue GetCellValueX(std::int32_t row, std::int32_t col) = 0;
  virtual void SetCellValueX(std::int32_t row, std::int32_t col, const TXlsValue& value, std::int32_t xf) = 0;
  // SetCellValueX with a text value (Xf -1 keeps the cell's format), without building the
  // value: the grid export's way for every cell.
  virtual void SetCellText(std::int32_t row, std::int32_t col, std::string_view text, std::int32_t xf) = 0;
  // Says that about Count text cells are coming, so that the workbook makes room once.
  virtual void ExpectTextCells(std::size_t /*count*/) {}
  // "=..." of a formula cell, "" for any other.
  [[nodiscard]] virtual std::string GetCellFormula(std::int32_t row, std::int32_t col) = 0;
  // A text that starts with "=" becomes a FORMULA record in place of the cell.
  virtual void SetCellFormula(std::int32_t row, std::int32_t col, std::string_view formula) = 0;

  // ---- comments (Index from 0) ----
  [[nodiscard]] virtual std::int32_t GetCommentsCount(std::int32_t row) = 0;
  [[nodiscard]] virtual std::string GetCommentText(std::int32_t row, std::int32_t index) = 0;
  // 1 when the row has no comments.
  [[nodiscard]] virtual std::int32_t GetCommentColumn(std::int32_t row, std::int32_t index) = 0;

  // ---- pictures: Row 0 means every picture, a row selects through IndexPicturesByRow ----
  [[nodiscard]] virtual std::string GetPictureName(std::int32_t row, std::int32_t index) = 0;
  [[nodiscard]] virtual std::int32_t GetPicturesCount(std::int32_t row) = 0;

  // ---- named ranges (Index from 1) ----
  [[nodiscard]] virtual std::int32_t GetRangeCount() = 0;
  [[nodiscard]] virtual std::string GetRangeName(std::int32_t index) = 0;
  [[nodiscard]] virtual std::int32_t GetRangeR1(std::int32_t index) = 0;
  [[nodiscard]] virtual std::int32_t GetRangeR2(std::int32_t index) = 0;
  [[nodiscard]] virtual std::int32_t GetRangeC1(std::int32_t index) = 0;
  [[nodiscard]] virtual std::int32_t GetRangeC2(std::int32_t index) = 0;
  virtual void SetRangeR1(std::int32_t index, std::int32_t value) = 0;
  virtual void SetRangeR2(std::int32_t index, std::int32_t value) = 0;
  virtual void SetRangeC1(std::int32_t index, std::int32_t value) = 0;
  virtual void SetRangeC2(std::int32_t index, std::int32_t value) = 0;
  [[nodiscard]] virtual std::int32_t GetRangeSheet(std::int32_t index) = 0;

  // ---- the active sheet ----
  [[nodiscard]] virtual std::int32_t GetActiveSheet() = 0;
  // Stored without checking.
  virtual void SetActiveSheet(std::int32_t value) = 0;
  [[nodiscard]] virtual std::string GetActiveSheetName() = 0;
  // Made valid and unique-checked by the sheet-name rules ("Sheet name already exists: %s").
  virtual void SetActiveSheetName(std::string_view value) = 0;
  [[nodiscard]] virtual std::string GetActiveSheetCodeName() = 0;
  // "Sheet name already exists: %s" when a sheet has that code name.
  virtual void SetActiveSheetCodeName(std::string_view value) = 0;
  // 0 visible, 1 hidden, 2 very hidden.
  [[nodiscard]] virtual std::uint8_t GetActiveSheetVisible() = 0;
  virtual void SetActiveSheetVisible(std::uint8_t value) = 0;

  // ---- columns and rows ----
  [[nodiscard]] virtual std::int32_t GetColumnWidth(std::int32_t col) = 0;
  [[nodiscard]] virtual std::int32_t GetColumnWidthHiddenIsZero(std::int32_t col) = 0;
  [[nodiscard]] virtual std::int32_t GetRowHeight(std::int32_t row) = 0;
  [[nodiscard]] virtual std::int32_t GetRowHeightHiddenIsZero(std::int32_t row) = 0;
  virtual void SetColumnWidth(std::int32_t col, std::int32_t width) = 0;
  virtual void SetRowHeight(std::int32_t row, std::int32_t height) = 0;
  [[nodiscard]] virtual bool GetRowHidden(std::int32_t row) = 0;
  // False outside 1..256.
  [[nodiscard]] virtual bool GetColumnHidden(std::int32_t col) = 0;
  virtual void SetRowHidden(std::int32_t row, bool hidden) = 0;
  // Ignored outside 1..256.
  virtual void SetColumnHidden(std::int32_t col, bool hidden) = 0;
  [[nodiscard]] virtual std::int32_t GetDefaultColWidth() = 0;
  [[nodiscard]] virtual std::int32_t GetDefaultRowHeight() = 0;
  [[nodiscard]] virtual bool GetAutoRowHeight(std::int32_t row) = 0;
  virtual void SetAutoRowHeight(std::int32_t row, bool value) = 0;
  // -1 when the column has no format.
  [[nodiscard]] virtual std::int32_t GetColumnFormat(std::int32_t col) = 0;
  // 0 when the row has no format.
  [[nodiscard]] virtual std::int32_t GetRowFormat(std::int32_t row) = 0;
  virtual void SetColumnFormat(std::int32_t col, std::int32_t xf) = 0;
  virtual void SetRowFormat(std::int32_t row, std::int32_t xf) = 0;
  // -1 when the cell does not exist.
  [[nodiscard]] virtual std::int32_t GetCellFormat(std::int32_t row, std::int32_t col) = 0;
  virtual void SetCellFormat(std::int32_t row, std::int32_t col, std::int32_t xf) = 0;

  // ---- palette, fonts and formats ----
  [[nodiscard]] virtual TColor GetColorPalette(std::int32_t index) = 0;
  // From then on the workbook carries a PALETTE record.
  virtual void SetColorPalette(std::int32_t index, TColor color) = 0;
  // Font index 4 does not exist in the format: it reads font 0; above 4 reads the list
  // entry Index - 1; outside the list, font 0.
  [[nodiscard]] virtual TXlsFont GetFontList(std::int32_t index) = 0;
  // The same mapping; index 4 changes nothing.
  virtual void SetFontList(std::int32_t index, const TXlsFont& font) = 0;
  // Outside the list: XF 0.
  [[nodiscard]] virtual TXlsFormat GetFormatList(std::int32_t index) = 0;
  virtual void SetFormatList(std::int32_t index, const TXlsFormat& format) = 0;

  // ---- sheet view and page set-up ----
  [[nodiscard]] virtual std::string GetPageFooter() = 0;
  [[nodiscard]] virtual std::string GetPageHeader() = 0;
  virtual void SetPageFooter(std::string_view text) = 0;
  virtual void SetPageHeader(std::string_view text) = 0;
  [[nodiscard]] virtual bool GetShowGridLines() = 0;
  virtual void SetShowGridLines(bool value) = 0;
  [[nodiscard]] virtual bool GetShowHeadings() = 0;
  virtual void SetShowHeadings(bool value) = 0;
  [[nodiscard]] virtual bool GetPrintGridLines() = 0;
  virtual void SetPrintGridLines(bool value) = 0;
  [[nodiscard]] virtual std::int32_t GetSheetZoom() = 0;
  virtual void SetSheetZoom(std::int32_t percent) = 0;
  [[nodiscard]] virtual TXlsMargins GetMargins() = 0;
  virtual void SetMargins(const TXlsMargins& margins) = 0;
  [[nodiscard]] virtual std::int32_t GetPrintNumberOfHorizontalPages() = 0;
  [[nodiscard]] virtual std::int32_t GetPrintNumberOfVerticalPages() = 0;
  [[nodiscard]] virtual std::int32_t GetPrintScale() = 0;
  // The SETUP option flags' low byte (0x02 portrait, 0x04 no printer settings, ...).
  [[nodiscard]] virtual std::uint8_t GetPrintOptions() = 0;
  [[nodiscard]] virtual bool GetPrintToFit() = 0;
  virtual void SetPrintNumberOfHorizontalPages(std::int32_t value) = 0;
  virtual void SetPrintNumberOfVerticalPages(std::int32_t value) = 0;
  // 0..65535, else the range message ("PrintScale"); clears the no-printer-settings bit.
  virtual void SetPrintScale(std::int64_t value) = 0;
  virtual void SetPrintOptions(std::uint8_t flags) = 0;
  virtual void SetPrintToFit(bool value) = 0;
  [[nodiscard]] virtual bool GetPrintHCentered() = 0;
  [[nodiscard]] virtual bool GetPrintVCentered() = 0;
  virtual void SetPrintHCentered(bool value) = 0;
  virtual void SetPrintVCentered(bool value) = 0;
  [[nodiscard]] virtual std::int32_t GetPrintCopies() = 0;
  [[nodiscard]] virtual TPrinterDriverSettings GetPrinterDriverSettings() = 0;
  [[nodiscard]] virtual std::int32_t GetPrintPaperSize() = 0;
  [[nodiscard]] virtual std::int32_t GetPrintXResolution() = 0;
  [[nodiscard]] virtual std::int32_t GetPrintYResolution() = 0;
  // Each: 0..65535, else the range message with its property name; clears the bit.
  virtual void SetPrintCopies(std::int64_t value) = 0;
  virtual void SetPrinterDriverSettings(const TPrinterDriverSettings& settings) = 0;
  virtual void SetPrintPaperSize(std::int64_t value) = 0;
  virtual void SetPrintXResolution(std::int64_t value) = 0;
  virtual void SetPrintYResolution(std::int64_t value) = 0;

  // ---- file state ----
  [[nodiscard]] virtual bool GetModified() = 0;
  virtual void SetModified(bool value) = 0;
  [[nodiscard]] virtual bool GetIsXltTemplate() = 0;
  virtual void SetIsXltTemplate(bool value) = 0;

  // ---- merged cells ----
  // The merged range holding the cell (the cell itself when not merged), 1-based.
  [[nodiscard]] virtual TXlsCellRange GetCellMergedBounds(std::int32_t row, std::int32_t col) = 0;
  // Merged range Index (from 0), 1-based.
  [[nodiscard]] virtual TXlsCellRange GetCellMergedList(std::int32_t index) = 0;

  // ---- workbook options ----
  [[nodiscard]] virtual bool GetDates1904() = 0;
  [[nodiscard]] virtual bool GetR1C1() = 0;
  [[nodiscard]] virtual bool GetSaveExternalLinkValues() = 0;
  virtual void SetDates1904(bool value) = 0;
  virtual void SetR1C1(bool value) = 0;
  virtual void SetSaveExternalLinkValues(bool value) = 0;
  [[nodiscard]] virtual bool GetPrecisionAsDisplayed() = 0;
  virtual void SetPrecisionAsDisplayed(bool value) = 0;
  [[nodiscard]] virtual bool GetOutlineSummaryColsRightOfDetail() = 0;
  [[nodiscard]] virtual bool GetOutlineSummaryRowsBelowDetail() = 0;
  [[nodiscard]] virtual bool GetOutlineAutomaticStyles() = 0;
  virtual void SetOutlineSummaryColsRightOfDetail(bool value) = 0;
  virtual void SetOutlineSummaryRowsBelowDetail(bool value) = 0;
  virtual void SetOutlineAutomaticStyles(bool value) = 0;

  // ---- the file and its sheets ----
  virtual void CreateWorkbook() = 0;
  virtual void FreeWorkbook() = 0;
  // Reads a workbook file (read-only); the container is kept to be written back.
  virtual void OpenFile(const std::filesystem::path& fileName) = 0;
  virtual void OpenTemplateFile(const std::filesystem::path& fileName) = 0;
  // A new workbook from the empty-workbook template with SheetCount worksheets.
  virtual void NewFile(std::int32_t sheetCount) = 0;
  virtual void OpenStream(const TOle2Source& stream) = 0;
  virtual void CloseFile() = 0;
  // SheetCount copies of sheet CopyFrom (below 1: new empty worksheets) before InsertBefore.
  virtual void InsertAndCopySheets(std::int32_t copyFrom, std::int32_t insertBefore, std::int32_t sheetCount) = 0;
  virtual void ClearSheet() = 0;
  // SheetCount sheets from the active one; "There are not visible sheets on the file" when
  // no sheet would remain.
  virtual void DeleteSheet(std::int32_t sheetCount) = 0;
  [[nodiscard]] virtual std::int32_t GetSheetCount() = 0;
  virtual void SelectSheet(std::int32_t index) = 0;
  // Rows whose first cell reads as Tag are deleted / become horizontal page breaks.
  virtual void DeleteTaggedRows(std::string_view tag) = 0;
  virtual void PageBreaksAtTags(std::string_view tag) = 0;
  virtual void AddHPageBreak(std::int32_t row) = 0;
  virtual void AddVPageBreak(std::int32_t col) = 0;
  virtual void DeleteHPageBreak(std::int32_t row) = 0;
  virtual void DeleteVPageBreak(std::int32_t col) = 0;
  [[nodiscard]] virtual bool HasHPageBreak(std::int32_t row) = 0;
  [[nodiscard]] virtual bool HasVPageBreak(std::int32_t col) = 0;
  // Writes the workbook into a copy of the container read at open time: into Stream when
  // given, else to FileName. A file is replaced only by a complete new one; when
  // overwriting is not allowed and it exists, "Can't write to file "%s". Check it is not
  // in use by another user".
  virtual void Save(bool autoClose, const std::filesystem::path& fileName, TOle2Sink* stream) = 0;
  virtual void InsertAndCopyRows(std::int32_t firstRow, std::int32_t lastRow, std::int32_t destRow,
                                 std::int32_t count, bool onlyFormulas) = 0;
  virtual void InsertAndCopyCols(std::int32_t firstCol, std::int32_t lastCol, std::int32_t destCol,
                                 std::int32_t count, bool onlyFormulas) = 0;
  virtual void DeleteRows(std::int32_t row, std::int32_t count) = 0;
  virtual void DeleteCols(std::int32_t col, std::int32_t count) = 0;
  virtual void IndexPicturesByRow() = 0;
  [[nodiscard]] virtual bool IsAvailable() = 0;
  // A defined name; its sheet number (NameSheetIndex) counts from 1 here.
  virtual void AddRange(const TXlsNamedRange& namedRange) = 0;

  // ---- pictures (Index from 0) ----
  // Empty data gives a blank bitmap.
  virtual void AssignPicture(std::int32_t row, std::int32_t index, std::span<const std::uint8_t> data,
                             TXlsPictureType type) = 0;
  virtual void AssignPictureAndProperties(std::int32_t row, std::int32_t index, std::span<const std::uint8_t> data,
                                          TXlsPictureType type, const TImageProperties& properties,
                                          std::int32_t anchorType) = 0;
  // Anchor type 0 moves and sizes with the cells, 2 neither, anything else moves only.
  virtual void AssignPictureProperties(std::int32_t row, std::int32_t index, const TImageProperties& properties,
                                       std::int32_t anchorType) = 0;
  // The picture's bytes (into Data when given), its type and its anchor (1-based).
  virtual void GetPicture(std::int32_t row, std::int32_t index, TXlsByteSink* data, TXlsPictureType& type,
                          TImageProperties& anchor) = 0;
  virtual void DeleteImage(std::int32_t index) = 0;
  virtual void ClearImage(std::int32_t index) = 0;
  // Placement as for AssignPictureProperties' anchor flag (0 moves and sizes, 2 neither,
  // other values move only); the anchor's columns and rows count from 1.
  virtual void AddImage(std::span<const std::uint8_t> data, TXlsPictureType type, const TImageProperties& properties,
                        std::int32_t placement) = 0;

  // ---- comments ----
  // Empty text deletes the comment.
  virtual void SetCommentText(std::int32_t row, std::int32_t index, std::string_view text) = 0;
  // Replaces the text of the cell's comment (empty deletes it), or adds one whose box is
  // anchored by Properties (1-based).
  virtual void SetCellComment(std::int32_t row, std::int32_t col, const TImageProperties& properties,
                              std::string_view text) = 0;
  [[nodiscard]] virtual std::string GetCellComment(std::int32_t row, std::int32_t col) = 0;

  // ---- the column window and raw cell access (WindowCol from 0) ----
  [[nodiscard]] virtual std::int32_t GetColumnWindowWidth(std::int32_t row) = 0;
  [[nodiscard]] virtual TXlsValue GetCellValueInWindow(std::int32_t row, std::int32_t windowCol) = 0;
  [[nodiscard]] virtual TXlsCellValue GetCellValueXInWindow(std::int32_t row, std::int32_t windowCol) = 0;
  [[nodiscard]] virtual TXlsValue GetCellValueRichInWindow(std::int32_t row, std::int32_t windowCol,
                                                           std::vector<TRichRun>& runs) = 0;
  virtual void SetCellValueInWindow(std::int32_t row, std::int32_t windowCol, const TXlsValue& value) = 0;
  virtual void SetCellValueXInWindow(std::int32_t row, std::int32_t windowCol, const TXlsValue& value,
                                     std::int32_t xf) = 0;
  virtual void SetCellValueRichInWindow(std::int32_t row, std::int32_t windowCol, const TXlsValue& value,
                                        std::span<const TRichRun> runs) = 0;
  // Runs with 1-based positions and font indexes.
  [[nodiscard]] virtual TXlsValue GetCellValueRich(std::int32_t row, std::int32_t col, std::vector<TRichRun>& runs) = 0;
  virtual void SetCellValueRich(std::int32_t row, std::int32_t col, const TXlsValue& value,
                                std::span<const TRichRun> runs) = 0;
  // A text stored as a number, percentage, currency, boolean, date-time or text, with
  // Format (when given, else the cell's own) and the number format the text called for.
  virtual void SetCellFromTextNoFormat(std::int32_t row, std::int32_t col, std::string_view text,
                                       std::optional<std::string> dateFormat,
                                       std::optional<std::string> timeFormat) = 0;
  virtual void SetCellFromText(std::int32_t row, std::int32_t col, std::string_view text, const TXlsFormat* format,
                               std::optional<std::string> dateFormat, std::optional<std::string> timeFormat) = 0;
  [[nodiscard]] virtual std::int32_t GetMaxRow() = 0;
  [[nodiscard]] virtual std::int32_t GetMaxCol() = 0;
  [[nodiscard]] virtual bool IsEmptyRow(std::int32_t row) = 0;
  // An empty formula removes the cell.
  virtual void SetCellFormulaAndResult(std::int32_t row, std::int32_t col, const TXlsValue& result,
                                       std::string_view formula) = 0;
  [[nodiscard]] virtual std::int32_t GetColIndexColumn(std::int32_t row, std::int32_t index) = 0;
  [[nodiscard]] virtual std::int32_t GetColIndexCount(std::int32_t row) = 0;
  [[nodiscard]] virtual std::int32_t GetColIndexOfColumn(std::int32_t row, std::int32_t col) = 0;
  virtual void SelectNamedRangeColumns(std::int32_t index) = 0;
  [[nodiscard]] virtual std::int32_t GetColumnWindowStart() = 0;
  virtual void SetCellValueInWindowAlias(std::int32_t row, std::int32_t windowCol, const TXlsValue& value) = 0;
  [[nodiscard]] virtual bool IsWorksheet(std::int32_t sheetNumber) = 0;

  // ---- formats by list ----
  [[nodiscard]] virtual TUsedPaletteColors GetUsedPaletteColors() = 0;
  // FONT records + 1 (index 4 counted).
  [[nodiscard]] virtual std::int32_t GetFontCount() = 0;
  [[nodiscard]] virtual std::int32_t GetFormatCount() = 0;
  // The XF index of the format: an identical existing XF, else a new one.
  [[nodiscard]] virtual std::int32_t AddFormat(const TXlsFormat& format) = 0;
  [[nodiscard]] virtual std::int32_t AddFont(const TXlsFont& font) = 0;

  // ---- merged cells ----
  virtual void MergeCells(std::int32_t firstRow, std::int32_t firstCol, std::int32_t lastRow,
                          std::int32_t lastCol) = 0;
  // Every merged range inside the bounds is removed.
  virtual void UnMergeCells(std::int32_t firstRow, std::int32_t firstCol, std::int32_t lastRow,
                            std::int32_t lastCol) = 0;
  [[nodiscard]] virtual std::int32_t GetCellMergedListCount() = 0;

  // ---- the clipboard: nothing in this engine ----
  virtual void CopyToClipboard() = 0;
  virtual void CopyRangeToClipboard(const TXlsCellRange& range) = 0;
  virtual void PasteFromClipboard() = 0;

  // ---- hyperlinks (Index from 1; the range message with "HyperLinkIndex" outside) ----
  [[nodiscard]] virtual std::int32_t GetHyperLinkCount() = 0;
  [[nodiscard]] virtual THyperLink GetHyperLink(std::int32_t index) = 0;
  virtual void SetHyperLink(std::int32_t index, const THyperLink& link) = 0;
  [[nodiscard]] virtual TXlsCellRange GetHyperLinkCellRange(std::int32_t index) = 0;
  virtual void SetHyperLinkCellRange(std::int32_t index, const TXlsCellRange& range) = 0;
  virtual void AddHyperLink(const TXlsCellRange& range, const THyperLink& link) = 0;
  virtual void DeleteHyperLink(std::int32_t index) = 0;

  // ---- outline levels ----
  [[nodiscard]] virtual std::int32_t GetRowOutlineLevel(std::int32_t row) = 0;
  virtual void SetRowOutlineLevel(std::int32_t firstRow, std::int32_t lastRow, std::int32_t level) = 0;
  [[nodiscard]] virtual std::int32_t GetColOutlineLevel(std::int32_t col) = 0;
  virtual void SetColOutlineLevel(std::int32_t firstCol, std::int32_t lastCol, std::int32_t level) = 0;

  // ---- panes ----
  virtual void FreezePanes(std::int32_t row, std::int32_t col) = 0;
  // 1, 1 when not frozen.
  virtual void GetFrozenPanes(std::int32_t& row, std::int32_t& col) = 0;
  virtual void SplitWindow(std::int32_t x, std::int32_t y) = 0;
  virtual void GetSplitWindow(std::int32_t& x, std::int32_t& y) = 0;

  // ---- autofit: one line's height per row (times Adjustment), column widths unchanged ----
  virtual void AutofitRow(std::int32_t firstRow, std::int32_t lastRow, bool allRows, bool keepAutomatic,
                          double adjustment) = 0;
  virtual void AutofitCol(std::int32_t firstCol, std::int32_t lastCol, bool ignoreStrings, double adjustment) = 0;
  virtual void AutofitRowsOnWorkbook(bool allRows, bool keepAutomatic, double adjustment) = 0;

  // ---- autofilter ----
  virtual void SetAutoFilter(std::int32_t row, std::int32_t firstCol, std::int32_t lastCol) = 0;
  virtual void RemoveAutoFilter() = 0;
  [[nodiscard]] virtual bool HasAutoFilter() = 0;
  [[nodiscard]] virtual bool HasAutoFilterAt(std::int32_t row, std::int32_t col) = 0;
  // 1-based; all 0 without a filter.
  [[nodiscard]] virtual TXlsCellRange GetAutoFilterRange() = 0;

  // ---- formats ----
  // 15, the default cell format.
  [[nodiscard]] virtual std::int32_t GetDefaultFormat() = 0;
  // A value rendered with a number format in the workbook's date system; Color changes
  // when the format section used has a colour tag.
  [[nodiscard]] virtual std::string FormatValue(const TXlsValue& value, std::string_view format, TColor& color) = 0;
};

} // namespace foliant
