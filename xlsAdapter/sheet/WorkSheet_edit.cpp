// Rows and columns of a worksheet inserted, copied and deleted with everything the sheet
// holds; changes of other sheets followed; pictures and comments added.

#include "xlsAdapter/drawing/EscherDrawingGroup.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/records/SheetInfo.h"
#include "xlsAdapter/sheet/WorkSheet.h"

namespace foliant {
namespace {

// Inserting, copying and deleting rows or columns passes the same request to each store of the
// sheet in turn: cells, merged and formatted ranges, notes, page breaks and hyperlinks. The row
// part runs before the column part, and each part runs only for a positive count. The drawing is
// handled once for both axes. Calls that take Measure() give the drawing the sheet's widths and
// heights, so objects can be placed again after the change. Pictures and comments are added
// through the drawing, and the notes use it for their boxes.
constexpr std::int32_t kLastRow = 65535;
constexpr std::int32_t kLastCol = 255;

} // namespace

void TWorkSheet::InsertAndCopyRowsOrCols(const TRowsColsCopy& copy, const TSheetInfo& sheetInfo, bool onlyFormulas) {
  // A zero or negative RowCount skips every row store, so a copy of columns only leaves rows
  // untouched.
  if (copy.RowCount > 0) {
    m_cells.InsertAndCopyRows(copy.FirstRow, copy.LastRow, copy.DestRow, copy.RowCount, onlyFormulas, sheetInfo);
    m_ranges.InsertAndCopy(copy.FirstRow, copy.LastRow, TSheetAxis::Rows, sheetInfo, copy.RowCount, copy.DestRow);
    m_notes.InsertAndCopyRows(copy.FirstRow, copy.LastRow, copy.DestRow, copy.RowCount, onlyFormulas, sheetInfo);
    m_hPageBreaks.InsertRowsOrCols(copy.DestRow, copy.InsertedRows());
    // The hyperlink source area spans every column (0 to kLastCol) over the copied rows, and it is
    // offset by rows only.
    m_links.InsertAndCopyRange({0, copy.FirstRow, kLastCol, copy.LastRow}, copy.DestRow, 0, copy.RowCount, 0,
                               sheetInfo);
  }
  if (copy.ColCount > 0) {
    m_cells.InsertAndCopyCols(copy.FirstCol, copy.LastCol, copy.DestCol, copy.ColCount, onlyFormulas, sheetInfo);
    m_ranges.InsertAndCopy(copy.FirstCol, copy.LastCol, TSheetAxis::Columns, sheetInfo, copy.ColCount, copy.DestCol);
    m_notes.InsertAndCopyCols(copy.FirstCol, copy.LastCol, copy.DestCol, copy.ColCount, onlyFormulas, sheetInfo);
    m_vPageBreaks.InsertRowsOrCols(copy.DestCol, copy.InsertedCols());
    m_links.InsertAndCopyRange({copy.FirstCol, 0, copy.LastCol, kLastRow}, 0, copy.DestCol, 0, copy.ColCount,
                               sheetInfo);
  }
  // The drawing gets both axes in one call, with negative counts clamped to 0. For example,
  // RowCount -1 and ColCount 2 pass 0 rows and 2 columns.
  m_drawing.InsertAndCopyRange(copy.FirstRow, copy.LastRow, copy.FirstCol, copy.LastCol, copy.DestRow, copy.DestCol,
                               std::max(copy.RowCount, 0), std::max(copy.ColCount, 0), Measure(), sheetInfo);
}

void TWorkSheet::DeleteRowsOrCols(std::int32_t row, std::int32_t rowCount, std::int32_t col, std::int32_t colCount,
                                  const TSheetInfo& sheetInfo) {
  if (rowCount > 0) {
    m_cells.DeleteRows(row, rowCount, sheetInfo);
    m_drawing.DeleteRows(row, rowCount, Measure(), sheetInfo);
    m_ranges.DeleteRowsOrCols(row, rowCount, TSheetAxis::Rows, sheetInfo);
    m_notes.DeleteRows(row, rowCount, sheetInfo);
    m_hPageBreaks.DeleteRowsOrCols(row, rowCount);
    // The deleted block spans every column. For example, row 10 with rowCount 3 covers rows 10 to
    // 12 from column 0 to kLastCol.
    m_links.DeleteRange({0, row, kLastCol, row + rowCount - 1}, 1, sheetInfo, 0);
  }
  if (colCount > 0) {
    m_cells.DeleteCols(col, colCount, sheetInfo);
    m_drawing.DeleteCols(col, colCount, Measure(), sheetInfo);
    m_ranges.DeleteRowsOrCols(col, colCount, TSheetAxis::Columns, sheetInfo);
    m_notes.DeleteCols(col, colCount, sheetInfo);
    m_vPageBreaks.DeleteRowsOrCols(col, colCount);
    // Columns col to col+colCount-1 over every row, so col 4 with colCount 2 covers columns 4 and
    // 5.
    m_links.DeleteRange({col, 0, col + colCount - 1, kLastRow}, 0, sheetInfo, 1);
  }
}

void TWorkSheet::AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                                 const TSheetInfo& sheetInfo) {
  // Here only the cells and the drawing are adjusted. Ranges, notes, page breaks and links keep
  // their positions.
  m_cells.ArrangeInsert(rowPos, rowCount, colPos, colCount, sheetInfo);
  m_drawing.AdjustForInsert(rowPos, rowCount, Measure(), sheetInfo, colCount, colPos);
}

void TWorkSheet::AdjustForSheetCopy(const TSheetInfo& sheetInfo) {
  m_cells.AdjustForSheetCopy(sheetInfo);
  m_drawing.AdjustForSheetCopy(sheetInfo);
}

void TWorkSheet::RestoreAnchorPositions() { m_drawing.RestoreAnchorPositions(Measure()); }

void TWorkSheet::AddImage(std::span<const std::uint8_t> data, TXlsPictureType type, const TImageProperties& properties,
                          std::int32_t placement) {
  // The drawing group is made only when the workbook's group is the Escher kind. With any other
  // group the picture is added without this step.
  if (TEscherDrawingGroup* group = AsEscherDrawingGroup(&m_globals.DrawingGroup())) {
    group->EnsureDrawingGroup();
  }
  m_drawing.AddImage(data, type, Measure(), placement, properties);
}

TNoteRecord* TWorkSheet::AddComment(std::int32_t row, std::int32_t col, const TImageProperties& properties,
                                    std::string_view text) {
  // The note's box is created in this sheet's drawing, which the notes list then refers to.
  return m_notes.AddNewComment(row, col, m_drawing, properties, Measure(), text);
}

} // namespace foliant
