#pragma once
// A worksheet's rows and cells: the ROW records and the cell list, both owned. Loading
// adds records as they are read; every change of rows or columns goes to both; saving
// writes DIMENSIONS, then the rows in blocks of 32 (the block's ROW records, then its
// cells, adjacent blanks and RK numbers joined into MULBLANK and MULRK).

#include "xlsAdapter/base/XlsCellRange.h"
#include "xlsAdapter/cells/CellList.h"
#include "xlsAdapter/cells/RowRecordList.h"

#include <cstdint>
#include <memory>

namespace foliant {

class TColInfoList;
class TMultipleValueRecord;
class TWorkbookGlobals;
class TXlsByteSink;
struct TSheetInfo;

// The used area written in DIMENSIONS: rows FirstRow .. LastRowPlus1 - 1, columns
// FirstColumn .. LastColumnPlus1 - 1.
struct TSheetDimensions {
  std::uint32_t FirstRow = 0;
  std::uint32_t LastRowPlus1 = 0;
  std::uint16_t FirstColumn = 0;
  std::uint16_t LastColumnPlus1 = 0;
  friend bool operator==(const TSheetDimensions&, const TSheetDimensions&) = default;
};

class TCells {
public:
  static constexpr std::int64_t kRowBlock = 32;

  TCells(TWorkbookGlobals& globals, TColInfoList& colInfo);

  [[nodiscard]] TRowRecordList& Rows() { return m_rows; }
  [[nodiscard]] const TRowRecordList& Rows() const { return m_rows; }
  [[nodiscard]] TCellList& CellList() { return m_cells; }
  [[nodiscard]] const TCellList& CellList() const { return m_cells; }

  // ---- loading ----
  // A cell as read (a LABELSST already bound to the string table); a column past 255
  // raises "Invalid Column (%d)".
  void AddCell(std::unique_ptr<TCellRecord> cell);
  // Every cell of a MULBLANK or MULRK.
  void AddMultipleCells(TMultipleValueRecord& run);
  void AddRow(std::unique_ptr<TRowRecord> row);
  // Every row with cells gets a ROW record (its columns taken from the cells), and so does
  // the last row of the cell list. Done before sizing and saving.
  void FixRows();

  void Clear();
  // Appends clones of every ROW record and every cell of Other.
  void CopyFrom(const TCells& other);

  // ---- rows and columns of this sheet (see TBaseRowColList) ----
  void DeleteRows(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo);
  void DeleteCols(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo);
  void InsertAndCopyRows(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                         bool onlyFormulas, const TSheetInfo& sheetInfo);
  void InsertAndCopyCols(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                         bool onlyFormulas, const TSheetInfo& sheetInfo);
  // Rows or columns of another sheet changed: formulas follow.
  void ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                     const TSheetInfo& sheetInfo);
  void AdjustForSheetCopy(const TSheetInfo& sheetInfo) { m_cells.AdjustForSheetCopy(sheetInfo); }

  // ---- saving ----
  // First row: the lowest row with a ROW record; last row: the last entry of the ROW
  // records; last column: the highest last column of the ROW records; first column 0.
  [[nodiscard]] TSheetDimensions Dimensions() const;
  // Bytes SaveToStream writes; Fix lets formulas reset their cached results first.
  [[nodiscard]] std::int64_t TotalSize(bool fix = false);
  [[nodiscard]] std::int64_t TotalRangeSize(const TXlsCellRange& range, bool fix = false);
  void SaveToStream(TXlsByteSink& stream);
  void SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range);

private:
  // The rows Save walks: from the first row with a ROW record or a cell to the last.
  void RowSpan(std::int64_t& first, std::int64_t& last) const;
  void SaveRowRecord(TXlsByteSink& stream, TRowRecord& row, const TXlsCellRange& range) const;
  // First and last column of Row's ROW record from its cells.
  void SetRowColumns(std::int64_t row);
  void SetAllRowColumns();
  [[nodiscard]] std::int64_t LastRowRecord() const;

  TRowRecordList m_rows;
  TCellList m_cells;
};

} // namespace foliant
