#pragma once
// The whole workbook in memory: the workbook globals and the sheets (worksheets, chart
// sheets and sheets of other kinds). It reads a BIFF8 "Workbook" stream record by record
// into these sections, writes them back with every sheet's stream position set in its
// BOUNDSHEET, and carries the operations that span several sheets: inserting, copying and
// deleting rows, columns and sheets, and choosing the active sheet.
//
// Sheets, rows and columns are 0-based here (the file facade counts from 1). After loading
// and before saving the globals hold one BOUNDSHEET per sheet, in the same order.

#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/sheet/RowsColsCopy.h"
#include "xlsAdapter/workbook/SheetList.h"

#include <cstdint>

namespace foliant {

class TWorkSheet;
class TXlsByteSink;
class TXlsByteSource;

class TWorkbook {
public:
  // Empty globals with the Escher drawing group installed, and no sheets.
  TWorkbook();
  // The sheets go first: their drawings refer to the globals' drawing group.
  ~TWorkbook();
  TWorkbook(const TWorkbook&) = delete;
  TWorkbook& operator=(const TWorkbook&) = delete;

  // Reads the workbook stream (the container's "Workbook" stream, at its start): the
  // globals, then one section per BOUNDSHEET; anything after the last sheet is ignored.
  // Records outside a section, sheets before the globals, a second globals section, no
  // sheet at all or fewer sheets than BOUNDSHEET records raise "Error reading Excel
  // records. File invalid"; a FILEPASS raises "File is password protected".
  void LoadFromStream(TXlsByteSource& stream);
  // Writes the workbook stream. Modified brings the formulas' cached results up to date:
  // computed where the engine is certain of them, else marked for the reader to
  // calculate (TWorkbookFormulaResults). Raises before writing anything: "To save this file, you must
  // select a visible sheet" for a selected hidden sheet, "There are not visible sheets on
  // the file" when every sheet is hidden, "Error reading Excel records. File invalid" when
  // the sheets and the BOUNDSHEET records differ in number.
  void SaveToStream(TXlsByteSink& stream, bool modified);

  [[nodiscard]] TWorkbookGlobals& Globals() { return m_globals; }
  [[nodiscard]] const TWorkbookGlobals& Globals() const { return m_globals; }
  [[nodiscard]] TSheetList& Sheets() { return m_sheets; }
  [[nodiscard]] std::size_t SheetCount() const { return m_sheets.Count(); }
  // Raise "Sheet number "%d" invalid. Must be between %d and %d" outside the list;
  // GetWorkSheets raises std::bad_cast for a sheet of another kind.
  [[nodiscard]] TSheet& GetSheet(std::int32_t index) const;
  [[nodiscard]] TWorkSheet& GetWorkSheets(std::int32_t index) const;
  // False also outside the list.
  [[nodiscard]] bool IsWorkSheet(std::int32_t index) const;
  // The worksheet at Index, or nothing (no such sheet, or one of another kind).
  [[nodiscard]] TWorkSheet* FindWorkSheet(std::int32_t index) const;

  // The globals' active sheet.
  [[nodiscard]] std::int32_t ActiveSheet() const;
  // Every sheet unselected, then sheet Index active and selected.
  void ActivateSheet(std::int32_t index);

  // Inserts the copies of Copy into sheet SheetIndex; the other sheets and the defined
  // names follow. Rows outside 0-65535 or columns outside 0-255 (before or after the
  // copies), a destination inside its block or a negative count raise "Ivalid arguments to
  // call InsertAndCopyRows"; nothing changes then.
  void InsertAndCopyRows(std::int32_t sheetIndex, const TRowsColsCopy& copy, bool onlyFormulas);
  // Deletes RowCount rows from FirstRow and ColCount columns from FirstCol of sheet
  // SheetIndex (counts as 16-bit values, kept within the sheet); the others follow.
  void DeleteRowsAndCols(std::int32_t sheetIndex, std::int32_t firstRow, std::int32_t rowCount, std::int32_t firstCol,
                         std::int32_t colCount);
  // Inserts SheetCount sheets before InsertBefore: copies of sheet CopyFrom, or new empty
  // worksheets for a CopyFrom below 0; names "Sheet" made unique.
  void InsertAndCopySheets(std::int32_t copyFrom, std::int32_t insertBefore, std::int32_t sheetCount);
  // Deletes up to SheetCount sheets from Index on ("Can't delete a sheet on a file
  // containing macros" for a workbook with a code project).
  void DeleteSheets(std::int32_t index, std::int32_t sheetCount);
  // Renames sheet Index by the sheet-name rules (made valid; another sheet's name raises
  // "Sheet name already exists: %s").
  void RenameSheet(std::int32_t index, std::string_view name);

  void AddHPageBreak(std::int32_t index, std::uint16_t row);
  // Objects of sheet Index take their places again after widths or heights changed.
  void SheetSizesChanged(std::int32_t index);

  // Whether the workbook is a template (a TEMPLATE record was read; saved with one).
  [[nodiscard]] bool IsTemplate() const { return m_globals.IsTemplate(); }
  void SetIsTemplate(bool on) { m_globals.SetIsTemplate(on); }

private:
  void Clear();
  void CheckSheetIndex(std::int32_t index) const;
  void GiveCodeNames();
  // The BOUNDSHEET positions; returns the size of the whole stream.
  std::int64_t PlaceSheets();
  // The sheet the workbook opens with (the first visible one).
  [[nodiscard]] std::int32_t CheckVisibleSheets() const;

  TWorkbookGlobals m_globals;
  TSheetList m_sheets;
};

} // namespace foliant
