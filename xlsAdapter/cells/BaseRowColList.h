#pragma once
// Records kept per row: entry k holds the records of row k (in column order), or nothing
// for a row without records. The cells and the notes of a sheet are such lists; they move,
// copy and delete their records when rows or columns of the sheet change.
//
// Every change of rows or columns is given the sheet-change context of the sheet that
// holds the list (InsSheet and FormulaSheet both this sheet), which moves the records and
// lets formulas follow. Moves that would push a record past row 65535 or column 255 raise
// "Too many entries for this kind of record (%d out of a maximum of %d)" before anything
// changes.

#include "xlsAdapter/base/XlsCellRange.h"
#include "xlsAdapter/records/BaseRowColRecordList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace foliant {

class TXlsByteSink;
struct TSheetInfo;

class TBaseRowColList {
public:
  TBaseRowColList() = default;
  virtual ~TBaseRowColList() = default;
  TBaseRowColList(const TBaseRowColList&) = delete;
  TBaseRowColList& operator=(const TBaseRowColList&) = delete;

  // Number of row entries (the last row with records + 1, or more).
  [[nodiscard]] std::size_t Count() const { return m_rows.size(); }
  // The records of Row, or nothing (also beyond the list).
  [[nodiscard]] TBaseRowColRecordList* RowList(std::int64_t row) const;
  [[nodiscard]] TBaseRowColRecordList& EnsureRowList(std::uint16_t row);
  // Appends a record (as read from a file) to the list of its row.
  void AddRecord(std::unique_ptr<TBaseRowColRecord> record);
  // The highest row that has records, or -1; the highest column of any record, or -1.
  [[nodiscard]] std::int64_t LastUsedRow() const;
  [[nodiscard]] std::int32_t LastUsedColumn() const;
  // Drops the entries from Count on.
  void Truncate(std::size_t count);
  void Clear();
  // Appends clones of every record of Other.
  void CopyFrom(const TBaseRowColList& other);

  // Rows First .. First + Count - 1 are removed and the records after them move up.
  virtual void DeleteRows(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo);
  // The records in columns First .. First + Count - 1 are removed and those after them move
  // left.
  virtual void DeleteCols(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo);
  // Rows from Dest on move down by (Last - First + 1) x Count; then Count copies of rows
  // First .. Last are placed from Dest on, one block after another (only the FORMULA
  // records when OnlyFormulas is set). A block at or after Dest is read where the move
  // put it.
  virtual void InsertAndCopyRows(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                                 bool onlyFormulas, const TSheetInfo& sheetInfo);
  // The same for columns.
  virtual void InsertAndCopyCols(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                                 bool onlyFormulas, const TSheetInfo& sheetInfo);
  // Every record follows rows or columns inserted (positive counts) or deleted (negative)
  // in a sheet: only records of that sheet move, formulas adjust their references to it.
  void ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                     const TSheetInfo& sheetInfo);

  // Rows in order, each row's records as its list writes them.
  void SaveToStream(TXlsByteSink& stream);
  void SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range);
  // Rows First .. Last (inclusive) of Range only.
  void SaveRowsToStream(TXlsByteSink& stream, std::int64_t first, std::int64_t last, const TXlsCellRange& range);
  [[nodiscard]] std::int64_t TotalSize();
  [[nodiscard]] std::int64_t TotalRangeSize(const TXlsCellRange& range, bool fix);
  [[nodiscard]] std::int64_t RowsRangeSize(std::int64_t first, std::int64_t last, const TXlsCellRange& range,
                                           bool fix);

protected:
  // A new, empty list for one row.
  [[nodiscard]] virtual std::unique_ptr<TBaseRowColRecordList> CreateRowList() const = 0;
  // The context must name the sheet that holds the list.
  static void RequireOwnSheet(const TSheetInfo& sheetInfo);

private:
  static bool Copies(const TBaseRowColRecord& record, bool onlyFormulas);

  std::vector<std::unique_ptr<TBaseRowColRecordList>> m_rows;
};

} // namespace foliant
