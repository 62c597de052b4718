// Cells of the active sheet: values, formats, formulas, rich texts, the column window and
// the text conversion.

#include "xlsAdapter/facade/TXLSFile.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/facade/CellTextValue.h"
#include "xlsAdapter/formula/XlsNumberFormat.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/sheet/WorkSheet.h"
#include "xlsAdapter/workbook/Workbook.h"

namespace foliant {
namespace {

// Turns an empty format string into no format, so that an empty string and a missing one reach
// ConvertCellText alike. A non-empty string and nullopt pass through unchanged: "" becomes
// nullopt, while "dd/mm/yyyy" stays.
std::optional<std::string> DefaultWhenEmpty(std::optional<std::string> format) {
  if (format && format->empty()) {
    return std::nullopt;
  }
  return format;
}

} // namespace

// ---- through the column window ----

TXlsValue TXLSFile::GetCellValue(std::int32_t row, std::int32_t col) { return GetCellValueInWindow(row, col - 1); }

// Public column 1 is window column 0, which maps to sheet column m_windowFirstCol.
void TXLSFile::SetCellValue(std::int32_t row, std::int32_t col, const TXlsValue& value) {
  SetCellValueInWindow(row, col - 1, value);
}

TXlsCellValue TXLSFile::GetCellValueX(std::int32_t row, std::int32_t col) {
  return GetCellValueXInWindow(row, col - 1);
}

void TXLSFile::SetCellValueX(std::int32_t row, std::int32_t col, const TXlsValue& value, std::int32_t xf) {
  SetCellValueXInWindow(row, col - 1, value, xf);
}

void TXLSFile::SetCellText(std::int32_t row, std::int32_t col, std::string_view text, std::int32_t xf) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // Both indices are shifted to the store's 0-based form: Row 1, Col 1 with the window at 0
    // writes store cell (0, 0). Without an active worksheet, nothing is written and the modified
    // flag stays as it was.
    sheet->CellList().SetText(row - 1, m_windowFirstCol + col - 1, text, xf);
    Changed();
  }
}

// Unlike the cell calls, this goes through Book and fails when there is no workbook.
void TXLSFile::ExpectTextCells(std::size_t count) { Book().Globals().SST().Reserve(count); }

TXlsValue TXLSFile::GetCellValueInWindow(std::int32_t row, std::int32_t windowCol) {
  return GetCellValueXInWindow(row, windowCol).Value;
}

TXlsCellValue TXLSFile::GetCellValueXInWindow(std::int32_t row, std::int32_t windowCol) {
  TWorkSheet* sheet = ActiveWorkSheet();
  if (sheet == nullptr) {
    // A default cell value, not an error, when the active sheet is not a worksheet.
    return TXlsCellValue{};
  }
  return sheet->CellList().GetValue(row - 1, m_windowFirstCol + windowCol);
}

TXlsValue TXLSFile::GetCellValueRichInWindow(std::int32_t row, std::int32_t windowCol, std::vector<TRichRun>& runs) {
  // Cleared before any lookup, so a caller reusing the vector never sees the runs of an earlier
  // cell, even when no worksheet is active.
  runs.clear();
  TWorkSheet* sheet = ActiveWorkSheet();
  if (sheet == nullptr) {
    return TXlsValue();
  }
  return sheet->CellList().GetValue(row - 1, m_windowFirstCol + windowCol, runs).Value;
}

void TXLSFile::SetCellValueInWindow(std::int32_t row, std::int32_t windowCol, const TXlsValue& value) {
  SetCellValueXInWindow(row, windowCol, value, -1);
}

void TXLSFile::SetCellValueXInWindow(std::int32_t row, std::int32_t windowCol, const TXlsValue& value,
                                     std::int32_t xf) {
  StoreCell(row, windowCol, TXlsCellValue{value, xf, false}, {});
}

void TXLSFile::SetCellValueRichInWindow(std::int32_t row, std::int32_t windowCol, const TXlsValue& value,
                                        std::span<const TRichRun> runs) {
  StoreCell(row, windowCol, TXlsCellValue{value, -1, false}, runs);
}

void TXLSFile::StoreCell(std::int32_t row, std::int32_t windowCol, const TXlsCellValue& value,
                         std::span<const TRichRun> runs) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // The workbook's 1904 date setting travels with each value, so the store handles it under the
    // file's own date system.
    sheet->CellList().SetValue(row - 1, m_windowFirstCol + windowCol, value, GetDates1904(), runs);
    Changed();
  }
}

void TXLSFile::SetCellValueInWindowAlias(std::int32_t row, std::int32_t windowCol, const TXlsValue& value) {
  SetCellValueInWindow(row, windowCol, value);
}

TXlsValue TXLSFile::GetCellValueRich(std::int32_t row, std::int32_t col, std::vector<TRichRun>& runs) {
  TXlsValue value = GetCellValueRichInWindow(row, col - 1, runs);
  // The window call returns runs counted from 0, and both fields are shifted to count from 1, e.g.
  // FirstChar 0, FontIndex 5 becomes 1, 6.
  for (TRichRun& run : runs) {
    ++run.FirstChar;
    ++run.FontIndex;
  }
  return value;
}

void TXLSFile::SetCellValueRich(std::int32_t row, std::int32_t col, const TXlsValue& value,
                                std::span<const TRichRun> runs) {
  // The runs are copied because the input span is const, and each is shifted back to count from 0,
  // e.g. FirstChar 1, FontIndex 6 becomes 0, 5.
  std::vector<TRichRun> zeroBased(runs.begin(), runs.end());
  for (TRichRun& run : zeroBased) {
    run.FirstChar = static_cast<std::uint16_t>(run.FirstChar - 1);
    run.FontIndex = static_cast<std::uint16_t>(run.FontIndex - 1);
  }
  SetCellValueRichInWindow(row, col - 1, value, zeroBased);
}

// ---- formulas and formats of cells ----

std::string TXLSFile::GetCellFormula(std::int32_t row, std::int32_t col) {
  TWorkSheet* sheet = ActiveWorkSheet();
  // Columns here bypass the window: Col 1 is sheet column index 0 whatever the window is set to.
  return sheet == nullptr ? std::string() : sheet->CellList().GetFormula(row - 1, col - 1);
}

void TXLSFile::SetCellFormula(std::int32_t row, std::int32_t col, std::string_view formula) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // An empty TXlsValue is passed as the cached result.
    sheet->CellList().SetFormula(row - 1, col - 1, formula, TXlsValue(), GetDates1904());
    Changed();
  }
}

void TXLSFile::SetCellFormulaAndResult(std::int32_t row, std::int32_t col, const TXlsValue& result,
                                       std::string_view formula) {
  TWorkSheet* sheet = ActiveWorkSheet();
  if (sheet == nullptr) {
    return;
  }
  // Passing an empty formula clears the cell, whatever it held before.
  if (formula.empty()) {
    sheet->CellList().DeleteCell(row - 1, col - 1);
  } else {
    sheet->CellList().SetFormula(row - 1, col - 1, formula, result, GetDates1904());
  }
  Changed();
}

std::int32_t TXLSFile::GetCellFormat(std::int32_t row, std::int32_t col) {
  TWorkSheet* sheet = ActiveWorkSheet();
  if (sheet == nullptr) {
    // Returns -1 both for no worksheet and for a missing cell. OwnOrNewCellFormat relies on this
    // to tell an existing cell from an empty place.
    return -1;
  }
  const TCellRecord* cell = sheet->CellList().Cell(row - 1, col - 1);
  return cell == nullptr ? -1 : cell->GetXF();
}

void TXLSFile::SetCellFormat(std::int32_t row, std::int32_t col, std::int32_t xf) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->CellList().SetXF(row - 1, col - 1, xf);
    Changed();
  }
}

// ---- a text as a typed value ----

void TXLSFile::SetCellFromTextNoFormat(std::int32_t row, std::int32_t col, std::string_view text,
                                       std::optional<std::string> dateFormat, std::optional<std::string> timeFormat) {
  SetCellFromText(row, col, text, nullptr, std::move(dateFormat), std::move(timeFormat));
}

void TXLSFile::SetCellFromText(std::int32_t row, std::int32_t col, std::string_view text, const TXlsFormat* format,
                               std::optional<std::string> dateFormat, std::optional<std::string> timeFormat) {
  const TCellTextValue typed = ConvertCellText(text, DefaultWhenEmpty(std::move(dateFormat)),
                                               DefaultWhenEmpty(std::move(timeFormat)));
  StoreTypedValue(row, col, typed.Value, format, typed.NumberFormat);
}

void TXLSFile::StoreTypedValue(std::int32_t row, std::int32_t col, const TXlsValue& value, const TXlsFormat* format,
                               std::optional<std::string_view> numberFormat) {
  // A number format found in the text replaces the Format field of the base format, and the result
  // is added as a new format. Example: text yields "0.00", Format is null and the cell has XF 7,
  // so a copy of format 7 with Format "0.00" is added and its index becomes the cell's XF.
  if (numberFormat) {
    TXlsFormat withNumber = format != nullptr ? *format : GetFormatList(OwnOrNewCellFormat(row, col));
    withNumber.Format = std::string(*numberFormat);
    SetCellValueX(row, col, value, AddFormat(withNumber));
  } else if (format != nullptr) {
    SetCellValueX(row, col, value, AddFormat(*format));
  } else {
    SetCellValue(row, col, value);
  }
}

std::int32_t TXLSFile::OwnOrNewCellFormat(std::int32_t row, std::int32_t col) {
  const std::int32_t own = GetCellFormat(row, col);
  // An existing cell keeps its own XF. With no worksheet, GetCellFormat gave -1, which std::max
  // turns into 0.
  if (own >= 0 || ActiveWorkSheet() == nullptr) {
    return std::max(own, 0);
  }
  return ActiveWorkSheet()->CellList().DefaultXF(row - 1, col - 1);
}

// ---- rows of the cell store ----

std::int32_t TXLSFile::GetMaxRow() {
  TWorkSheet* sheet = ActiveWorkSheet();
  // LastUsedRow counts from 0, so a last used row index of 9 gives 10.
  return sheet == nullptr ? 0 : static_cast<std::int32_t>(sheet->CellList().LastUsedRow() + 1);
}

std::int32_t TXLSFile::GetMaxCol() {
  TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 0 : sheet->CellList().LastUsedColumn() + 1;
}

bool TXLSFile::IsEmptyRow(std::int32_t row) {
  TWorkSheet* sheet = ActiveWorkSheet();
  // Tests the row store for a record at the 0-based row.
  return sheet == nullptr || !sheet->Cells().Rows().HasRecord(row - 1);
}

std::int32_t TXLSFile::GetColIndexColumn(std::int32_t row, std::int32_t index) {
  TWorkSheet* sheet = ActiveWorkSheet();
  const TCellRecordList* cells = sheet == nullptr ? nullptr : sheet->CellList().Cells(row - 1);
  // Index runs from 1 to Count. Index 0, any index above Count and a row without cells all give 0.
  if (cells == nullptr || index < 1 || static_cast<std::size_t>(index) > cells->Count()) {
    return 0;
  }
  // The cell's 0-based column plus one.
  return cells->Items(static_cast<std::size_t>(index - 1))->GetColumn() + 1;
}

std::int32_t TXLSFile::GetColIndexCount(std::int32_t row) {
  TWorkSheet* sheet = ActiveWorkSheet();
  const TCellRecordList* cells = sheet == nullptr ? nullptr : sheet->CellList().Cells(row - 1);
  return cells == nullptr ? 0 : static_cast<std::int32_t>(cells->Count());
}

std::int32_t TXLSFile::GetColIndexOfColumn(std::int32_t row, std::int32_t col) {
  TWorkSheet* sheet = ActiveWorkSheet();
  TCellRecordList* cells = sheet == nullptr ? nullptr : sheet->CellList().Cells(row - 1);
  std::size_t index = 0;
  // Find yields a 0-based position, which is returned plus one, so the first cell in the row gives
  // 1.
  if (cells == nullptr || !cells->Find(col - 1, index)) {
    return 0;
  }
  return static_cast<std::int32_t>(index + 1);
}

// ---- the column window ----

void TXLSFile::SelectNamedRangeColumns(std::int32_t index) {
  // Named range columns are 1-based, while the window bounds are 0-based and inclusive. A range
  // with C1 = 3 and C2 = 5 sets first 2 and last 4, a window three columns wide.
  m_windowFirstCol = GetRangeC1(index) - 1;
  m_windowLastCol = GetRangeC2(index) - 1;
}

std::int32_t TXLSFile::GetColumnWindowStart() { return m_windowFirstCol + 1; }

std::int32_t TXLSFile::GetColumnWindowWidth(std::int32_t row) {
  TWorkSheet* sheet = ActiveWorkSheet();
  // A row with no cells reports width 0, whatever the window.
  if (sheet == nullptr || sheet->CellList().Cells(row - 1) == nullptr) {
    return 0;
  }
  return m_windowLastCol - m_windowFirstCol + 1;
}

// ---- values as shown ----

std::string TXLSFile::FormatValue(const TXlsValue& value, std::string_view format, TColor& color) {
  // The workbook's 1904 setting decides how date values are shown.
  return FormatCellValue(value, format, GetDates1904(), color);
}

} // namespace foliant
