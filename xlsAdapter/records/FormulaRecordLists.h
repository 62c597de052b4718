#pragma once
// The lists of shared formulas (of a sheet) and of defined names (of the workbook).

#include "xlsAdapter/records/BaseRecordList.h"
#include "xlsAdapter/records/FormulaRecords.h"

namespace foliant {

struct TSheetInfo;

// SHRFMLA records, searched by key (row + column x 65536 of the anchoring formula).
class TShrFmlaRecordList final : public TTypedRecordList<TShrFmlaRecord> {
public:
  void Add(std::unique_ptr<TShrFmlaRecord> record);
  void Sort();
  // Binary search (sorting first when needed): true when found; Index is the first equal
  // key or the insertion point.
  [[nodiscard]] bool Find(std::uint32_t key, std::size_t& index);

private:
  bool m_sorted = false;
};

// NAME records in file order, with the operations sheets and rows changes need.
class TNameRecordList final : public TTypedRecordList<TNameRecord> {
public:
  // Runs Change on name Index and keeps the list's total size right when it grows.
  template <typename Change>
  void EditName(std::size_t index, Change change) {
    TNameRecord& name = *Items(index);
    const std::int64_t before = name.TotalSize();
    change(name);
    AdjustTotalSize(name.TotalSize() - before);
  }
  void ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                     const TSheetInfo& sheetInfo);
  // Deletes the names local to the deleted sheets; the others follow the sheets' move.
  void DeleteSheets(std::int32_t firstSheet, std::int32_t count);
  // Names local to Source (or global ones whose single 3-D range points to it) get Count
  // copies, local to the inserted sheets InsertAt .. InsertAt + Count - 1; every name then
  // follows the insertion.
  void CopySheets(std::int32_t source, std::int32_t insertAt, std::int32_t count, const TSheetInfo& sheetInfo);
};

} // namespace foliant
