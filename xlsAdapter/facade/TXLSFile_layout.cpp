// Column widths, row heights, hidden state, formats and outline levels of rows and
// columns, merged cells, panes and autofit of the active sheet.

#include "xlsAdapter/facade/TXLSFile.h"

#include "xlsAdapter/sheet/WorkSheet.h"
#include "xlsAdapter/workbook/Workbook.h"

namespace foliant {
namespace {

// Columns are numbered 1..256 at the interface.
constexpr std::int32_t kColumns = 256;

// Only the hidden-state getter and setter check the column against this range; the other column
// methods pass col - 1 on unchecked.
bool IsSheetColumn(std::int32_t col) { return col >= 1 && col <= kColumns; }

// Shifts a zero-based sheet range to the interface's one-based numbering, keeping the Left, Top,
// Right, Bottom order: {0, 0, 2, 1} becomes {1, 1, 3, 2}.
TXlsCellRange OneBased(const TXlsCellRange& range) {
  return {range.Left + 1, range.Top + 1, range.Right + 1, range.Bottom + 1};
}

} // namespace

// ---- sizes and hidden state ----

std::int32_t TXLSFile::GetColumnWidth(std::int32_t col) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // The interface numbers rows and columns from 1 and the layout from 0, hence col - 1; with no
  // active sheet the width reads as 0.
  return sheet == nullptr ? 0 : sheet->Layout().GetColWidth(col - 1);
}

std::int32_t TXLSFile::GetColumnWidthHiddenIsZero(std::int32_t col) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Same lookup as GetColumnWidth but with the extra flag set to true, which GetColumnWidth leaves
  // at its default.
  return sheet == nullptr ? 0 : sheet->Layout().GetColWidth(col - 1, true);
}

std::int32_t TXLSFile::GetRowHeight(std::int32_t row) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 0 : sheet->Layout().GetRowHeight(row - 1);
}

std::int32_t TXLSFile::GetRowHeightHiddenIsZero(std::int32_t row) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 0 : sheet->Layout().GetRowHeight(row - 1, true);
}

void TXLSFile::SetColumnWidth(std::int32_t col, std::int32_t width) {
  // Every size or hidden-state setter calls both Changed and SheetSizesChanged; the format,
  // outline, auto-height and merge setters call only Changed.
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // Both values are cut to 16 bits, so a width of 70000 is stored as 4464.
    sheet->Layout().SetColWidth(static_cast<std::uint16_t>(col - 1), static_cast<std::uint16_t>(width));
    Changed();
    SheetSizesChanged();
  }
}

void TXLSFile::SetRowHeight(std::int32_t row, std::int32_t height) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->Layout().SetRowHeight(row - 1, static_cast<std::uint16_t>(height));
    Changed();
    SheetSizesChanged();
  }
}

bool TXLSFile::GetRowHidden(std::int32_t row) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Without an active sheet a row reads as not hidden.
  return sheet != nullptr && sheet->Layout().GetRowHidden(row - 1);
}

bool TXLSFile::GetColumnHidden(std::int32_t col) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // A column outside 1..256 reads as not hidden without asking the layout.
  return sheet != nullptr && IsSheetColumn(col) && sheet->Layout().GetColHidden(col - 1);
}

void TXLSFile::SetRowHidden(std::int32_t row, bool hidden) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->Layout().SetRowHidden(row - 1, hidden);
    Changed();
    SheetSizesChanged();
  }
}

void TXLSFile::SetColumnHidden(std::int32_t col, bool hidden) {
  TWorkSheet* sheet = ActiveWorkSheet();
  // An out-of-range column is ignored silently, with no change notification.
  if (sheet == nullptr || !IsSheetColumn(col)) {
    return;
  }
  sheet->Layout().SetColHidden(col - 1, hidden);
  Changed();
  SheetSizesChanged();
}

std::int32_t TXLSFile::GetDefaultColWidth() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 0 : sheet->DefaultColWidth();
}

std::int32_t TXLSFile::GetDefaultRowHeight() {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 0 : sheet->DefaultRowHeight();
}

bool TXLSFile::GetAutoRowHeight(std::int32_t row) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Without an active sheet this reports true, unlike the hidden-state getters, which report
  // false.
  return sheet == nullptr || sheet->Layout().GetAutoRowHeight(row - 1);
}

void TXLSFile::SetAutoRowHeight(std::int32_t row, bool value) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->Layout().SetAutoRowHeight(row - 1, value);
    Changed();
  }
}

// ---- formats of rows and columns ----

std::int32_t TXLSFile::GetColumnFormat(std::int32_t col) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // The layout's column XF is returned as is, and -1 means no active sheet; GetRowFormat instead
  // clamps to 0.
  return sheet == nullptr ? -1 : sheet->Layout().GetColXF(col - 1);
}

std::int32_t TXLSFile::GetRowFormat(std::int32_t row) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // A negative row XF from the layout reads as 0, and so does the no-sheet case.
  return sheet == nullptr ? 0 : std::max(0, sheet->Layout().GetRowXF(row - 1));
}

void TXLSFile::SetColumnFormat(std::int32_t col, std::int32_t xf) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // The XF index is cut to 16 bits before it is stored.
    sheet->Layout().SetColXF(col - 1, static_cast<std::uint16_t>(xf));
    Changed();
  }
}

void TXLSFile::SetRowFormat(std::int32_t row, std::int32_t xf) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->Layout().SetRowXF(row - 1, static_cast<std::uint16_t>(xf));
    Changed();
  }
}

// ---- outline levels ----

std::int32_t TXLSFile::GetRowOutlineLevel(std::int32_t row) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 0 : sheet->Layout().GetRowOutlineLevel(row - 1);
}

void TXLSFile::SetRowOutlineLevel(std::int32_t firstRow, std::int32_t lastRow, std::int32_t level) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // The range is inclusive; if firstRow is above lastRow no row is touched, yet Changed is still
    // called.
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
      sheet->Layout().SetRowOutlineLevel(row - 1, level);
    }
    Changed();
  }
}

std::int32_t TXLSFile::GetColOutlineLevel(std::int32_t col) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 0 : sheet->Layout().GetColOutlineLevel(col - 1);
}

void TXLSFile::SetColOutlineLevel(std::int32_t firstCol, std::int32_t lastCol, std::int32_t level) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // Inclusive column range, handled the same way as the row version above.
    for (std::int32_t col = firstCol; col <= lastCol; ++col) {
      sheet->Layout().SetColOutlineLevel(col - 1, level);
    }
    Changed();
  }
}

// ---- merged cells ----

TXlsCellRange TXLSFile::GetCellMergedBounds(std::int32_t row, std::int32_t col) {
  TWorkSheet* sheet = ActiveWorkSheet();
  if (sheet == nullptr) {
    // With no active sheet the cell itself comes back as a one-cell range, col in Left and Right
    // and row in Top and Bottom.
    return {col, row, col, row};
  }
  return OneBased(sheet->Ranges().CellMergedBounds(row - 1, col - 1));
}

TXlsCellRange TXLSFile::GetCellMergedList(std::int32_t index) {
  TWorkSheet* sheet = ActiveWorkSheet();
  // The list index goes to MergedRange without shifting, unlike the row and column numbers.
  return sheet == nullptr ? TXlsCellRange{} : OneBased(sheet->Ranges().MergedRange(index));
}

std::int32_t TXLSFile::GetCellMergedListCount() {
  TWorkSheet* sheet = ActiveWorkSheet();
  return sheet == nullptr ? 0 : static_cast<std::int32_t>(sheet->Ranges().MergedCount());
}

void TXLSFile::MergeCells(std::int32_t firstRow, std::int32_t firstCol, std::int32_t lastRow, std::int32_t lastCol) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->MergeCells(firstRow - 1, firstCol - 1, lastRow - 1, lastCol - 1);
    Changed();
  }
}

void TXLSFile::UnMergeCells(std::int32_t firstRow, std::int32_t firstCol, std::int32_t lastRow, std::int32_t lastCol) {
  TWorkSheet* sheet = ActiveWorkSheet();
  if (sheet == nullptr) {
    return;
  }
  // Corners are normalised, so reversed arguments work: firstRow 5 and lastRow 2 give zero-based
  // rows 1..4.
  const TXlsCellRange bounds{std::min(firstCol, lastCol) - 1, std::min(firstRow, lastRow) - 1,
                             std::max(firstCol, lastCol) - 1, std::max(firstRow, lastRow) - 1};
  std::vector<TXlsCellRange> inside;
  const auto count = static_cast<std::int64_t>(sheet->Ranges().MergedCount());
  for (std::int64_t i = 0; i < count; ++i) {
    const TXlsCellRange merged = sheet->Ranges().MergedRange(i);
    // Only merged ranges lying wholly inside the bounds are unmerged; a range that only overlaps
    // them is kept.
    if (merged.Left >= bounds.Left && merged.Right <= bounds.Right && merged.Top >= bounds.Top &&
        merged.Bottom <= bounds.Bottom) {
      inside.push_back(merged);
    }
  }
  // Matches are collected before any is unmerged, so the loop over MergedRange(i) reads the list
  // as it was before any change.
  for (const TXlsCellRange& merged : inside) {
    sheet->Ranges().UnMergeCells(merged.Top, merged.Left, merged.Bottom, merged.Right);
  }
  // Changed is called even when no merged range matched.
  Changed();
}

// ---- panes ----

void TXLSFile::FreezePanes(std::int32_t row, std::int32_t col) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->FreezePanes(row - 1, col - 1);
  }
}

void TXLSFile::GetFrozenPanes(std::int32_t& row, std::int32_t& col) {
  row = 0;
  col = 0;
  if (const TWorkSheet* sheet = ActiveWorkSheet()) {
    // The sheet writes zero-based values, and both are then raised by one; with no active sheet
    // the result is 1, 1.
    sheet->GetFrozenPanes(row, col);
  }
  ++row;
  ++col;
}

void TXLSFile::SplitWindow(std::int32_t x, std::int32_t y) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->SplitWindow(x, y);
  }
}

void TXLSFile::GetSplitWindow(std::int32_t& x, std::int32_t& y) {
  x = 0;
  y = 0;
  if (const TWorkSheet* sheet = ActiveWorkSheet()) {
    // Split positions are passed through unshifted, unlike rows and columns.
    sheet->GetSplitWindow(x, y);
  }
}

// ---- autofit ----

void TXLSFile::AutofitRow(std::int32_t firstRow, std::int32_t lastRow, bool allRows, bool keepAutomatic,
                          double adjustment) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // Rows become zero-based, and the arguments reach AutofitRows in a different order:
    // adjustment, keepAutomatic, allRows.
    sheet->CellList().AutofitRows(firstRow - 1, lastRow - 1, adjustment, keepAutomatic, allRows);
    SheetSizesChanged();
  }
}

void TXLSFile::AutofitCol(std::int32_t firstCol, std::int32_t lastCol, bool ignoreStrings, double adjustment) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    // Columns become zero-based; the argument order is adjustment, then ignoreStrings.
    sheet->CellList().AutofitCols(firstCol - 1, lastCol - 1, adjustment, ignoreStrings);
    SheetSizesChanged();
  }
}

// Covers every worksheet in the book, not just the active one, and calls neither Changed nor
// SheetSizesChanged.
void TXLSFile::AutofitRowsOnWorkbook(bool allRows, bool keepAutomatic, double adjustment) {
  TWorkbook& book = Book();
  for (std::size_t i = 0; i < book.SheetCount(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    // Sheets that are not worksheets are skipped.
    if (book.IsWorkSheet(index)) {
      TWorkSheet& sheet = book.GetWorkSheets(index);
      // Zero-based rows 0..65535 span all 65536 rows, and RestoreAnchorPositions runs after each
      // sheet's autofit.
      sheet.CellList().AutofitRows(0, 65535, adjustment, keepAutomatic, allRows);
      sheet.RestoreAnchorPositions();
    }
  }
}

} // namespace foliant
