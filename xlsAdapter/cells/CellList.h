#pragma once
// The cells of a worksheet, one list per row in column order. Values are read and written
// here: the store chooses the record for each value (BLANK, RK or NUMBER, BOOLERR,
// LABELSST in the shared string table, FORMULA), keeps every row's ROW record up to date
// (first and last column, created on demand, dropped at the end of the sheet when it
// becomes empty) and answers the formula engine's questions about sheets, names and the
// ARRAY and TABLE records of formula cells.
//
// Rows are found by index and cells by binary search in their row, so writing a sheet row
// by row costs constant time per cell.

#include "xlsAdapter/cells/BaseRowColList.h"
#include "xlsAdapter/cells/XlsCellValue.h"
#include "xlsAdapter/formula/WorkbookFormulaContext.h"
#include "xlsAdapter/strings/RichString.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class TCellRecord;
class TColInfoList;
class TRowRecordList;
class TShrFmlaRecordList;
class TWorkbookGlobals;

class TCellList final : public TBaseRowColList, public TWorkbookFormulaContext {
public:
  // The store refers to the workbook's globals (shared strings, sheet names, references),
  // to its sheet's ROW records and to its column information; all must outlive it.
  TCellList(TWorkbookGlobals& globals, TRowRecordList& rows, TColInfoList& colInfo);

  // The cells of Row, or nothing.
  [[nodiscard]] TCellRecordList* Cells(std::int64_t row) const;
  // The cell at Row, Column, or nothing.
  [[nodiscard]] TCellRecord* Cell(std::int64_t row, std::int64_t column) const;

  // The cell's value, XF and formula flag; an absent cell gives an empty value and XF -1.
  [[nodiscard]] TXlsCellValue GetValue(std::int64_t row, std::int64_t column) const;
  // The same with the text's formatting runs (empty unless the cell holds a rich text).
  [[nodiscard]] TXlsCellValue GetValue(std::int64_t row, std::int64_t column, std::vector<TRichRun>& runs) const;
  // Stores a value. Rows outside 0-65535 and columns outside 0-255 raise "Invalid Row
  // (%d)" and "Invalid Column (%d)"; a value no record can hold (an infinite number)
  // raises "Invalid cell value: "%s""; in both cases nothing changes. Empty values and
  // empty texts remove the cell, or leave a BLANK when the XF differs from the default;
  // dates in a 1904 workbook are stored 1462 days earlier. Runs apply to texts.
  void SetValue(std::int64_t row, std::int64_t column, const TXlsCellValue& value, bool dates1904,
                std::span<const TRichRun> runs = {});
  // SetValue with a text value (XF -1: the cell's own), without building the value.
  void SetText(std::int64_t row, std::int64_t column, std::string_view text, std::int32_t xf);
  // The "=..." text of a formula cell; "" for any other cell.
  [[nodiscard]] std::string GetFormula(std::int64_t row, std::int64_t column) const;
  // Encodes the text (the encoder's messages on failure, nothing changed) into a FORMULA
  // record in place of the cell, keeping the cell's XF; CachedValue is the result readers
  // show until they recalculate.
  void SetFormula(std::int64_t row, std::int64_t column, std::string_view formula, const TXlsValue& cachedValue = {},
                  bool dates1904 = false);
  // Sets the XF of a cell; a missing cell becomes an empty value with that XF.
  void SetXF(std::int64_t row, std::int64_t column, std::int32_t xf);
  // Removes the cell whatever its format (and empty rows at the end of the sheet).
  void DeleteCell(std::int64_t row, std::int64_t column);
  // The XF a new cell takes: the row's when it has its own format, else the column's,
  // else 15.
  [[nodiscard]] std::uint16_t DefaultXF(std::int64_t row, std::int64_t column) const;

  // ---- the formula engine ----
  // Raise "Invalid Row (%d)" beyond the list, "Can't find Shared Formula" where there is
  // no formula, and "Formula at Row %d, column %d is not supported. Token Id: 0x%2x" for
  // a formula without such a record.
  [[nodiscard]] const TRecordData& GetArrayFormulaData(std::int32_t row, std::int32_t column) const override;
  [[nodiscard]] const TRecordData& GetTableFormulaData(std::int32_t row, std::int32_t column) const override;
  // Every formula that only points at a shared formula gets its tokens (once, after a
  // sheet is read).
  void ExpandSharedFormulas(TShrFmlaRecordList& shared);
  // Formulas of a copied sheet refer to the copy (InsSheet) instead of the source.
  void AdjustForSheetCopy(const TSheetInfo& sheetInfo);

  // ---- rows and columns: the column information follows the columns ----
  void DeleteCols(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo) override;
  void InsertAndCopyCols(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                         bool onlyFormulas, const TSheetInfo& sheetInfo) override;

  // ---- autofit ----
  // Rows First .. Last that have a ROW record (and whose height is automatic, unless
  // AllRows) get the height of one line, 255 twips, times Factor when Factor is neither 1
  // nor negative (rounded, at most 32767); unless KeepAutomatic, their height is then set
  // by hand.
  void AutofitRows(std::int32_t first, std::int32_t last, double factor, bool keepAutomatic, bool allRows);
  // Every cell measures 0 wide, so no column width changes.
  void AutofitCols(std::int32_t first, std::int32_t last, double factor, bool ignoreTexts) {}

protected:
  [[nodiscard]] std::unique_ptr<TBaseRowColRecordList> CreateRowList() const override;

private:
  [[nodiscard]] std::uint16_t CellXF(const TCellRecord* existing, std::int64_t row, std::int64_t column,
                                     std::int32_t wanted) const;
  [[nodiscard]] std::unique_ptr<TCellRecord> MakeValueRecord(std::uint16_t row, std::uint16_t column, std::uint16_t xf,
                                                             std::uint16_t defaultXF, const TXlsValue& value,
                                                             bool dates1904, std::span<const TRichRun> runs) const;
  [[nodiscard]] std::unique_ptr<TCellRecord> MakeTextRecord(std::uint16_t row, std::uint16_t column, std::uint16_t xf,
                                                            std::uint16_t defaultXF, std::string_view text,
                                                            std::span<const TRichRun> runs) const;
  // Puts Record (or nothing) in place of the cell and keeps the row's ROW record and the
  // end of the sheet in order.
  void PlaceRecord(std::uint16_t row, std::uint16_t column, std::unique_ptr<TCellRecord> record);
  // True when Column lies after the last cell of a row in column order: rows are mostly
  // filled left to right, and such a cell needs no search.
  [[nodiscard]] static bool PastLastCell(const TCellRecordList& cells, std::int64_t column);
  void TrimSheetEnd(std::int64_t downTo);
  [[nodiscard]] const TRecordData& FormulaFollower(std::int32_t row, std::int32_t column, bool array) const;

  TWorkbookGlobals& m_globals;
  TRowRecordList& m_rowRecords;
  TColInfoList& m_colInfo;
};

// Checks a 0-based row (0-65535) and column (0-255): "Invalid Row (%d)", "Invalid Column
// (%d)".
void CheckCellPosition(std::int64_t row, std::int64_t column);

} // namespace foliant
