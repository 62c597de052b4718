#pragma once
// The ROW records of a sheet, indexed by row: entry k is the record of row k or empty.

#include "xlsAdapter/cells/RowRecord.h"
#include "xlsAdapter/records/BaseRowColRecordList.h"

namespace foliant {

class TRowRecordList final : public TBaseRowColRecordList {
public:
  // The ROW record of Row, or nothing (also beyond the list).
  [[nodiscard]] TRowRecord* Row(std::int64_t row) const;
  [[nodiscard]] bool HasRecord(std::int64_t row) const { return Row(row) != nullptr; }
  // The ROW record of Row; raises "Missing ROW Record for row %d" when there is none.
  [[nodiscard]] TRowRecord& GetRecord(std::int64_t row) const;
  // The record of Row, added (TRowRecord::CreateStandard) when missing.
  TRowRecord& EnsureRow(std::uint16_t row);
  // Puts a record read from a file at its row (empty entries fill the gap); a row that
  // has a record already keeps it and the new one is freed.
  void AddRow(std::unique_ptr<TRowRecord> record);
  // Frees the record of Row (the entry stays, empty).
  void RemoveRow(std::int64_t row);

  // Height in twips; 0 without a record.
  [[nodiscard]] std::uint16_t GetRowHeight(std::int64_t row) const;
  // Adds the record when missing; the height is then set by hand.
  void SetRowHeight(std::uint16_t row, std::uint16_t twips);
  // Automatic unless set by hand; a row without a record is automatic.
  [[nodiscard]] bool IsAutoHeight(std::int64_t row) const;
  void SetAutoHeight(std::uint16_t row, bool automatic);
  // The highest outline level of all rows (for GUTS).
  [[nodiscard]] int MaxOutlineLevel() const;

  // Row moves without touching the records: Count empty entries at Position (nothing past
  // the end), entries First .. First + Count - 1 freed and removed, entries from Count on
  // removed.
  void InsertEmptyRows(std::int64_t position, std::int64_t count);
  void DeleteRows(std::int64_t first, std::int64_t count);
  void Truncate(std::size_t count);
  // Entry Row, taken out (the entry stays, empty).
  [[nodiscard]] std::unique_ptr<TRowRecord> TakeRow(std::int64_t row);
  // Puts a record at its row, replacing (freeing) what was there.
  void PlaceRow(std::unique_ptr<TRowRecord> record);
};

} // namespace foliant
