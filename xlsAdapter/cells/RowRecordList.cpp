/*
 * Keeps a sheet's ROW records in a list whose index is the row number, with null entries for rows
 * that have no record. Lookups go through Row, which returns null for negative or out-of-range
 * rows. Records are put in by PlaceRow, which pads the list with null entries up to the row before
 * replacing that slot. The bulk moves insert and erase entries of m_items directly and call Notify
 * with false for each entry that leaves. They never rewrite the row number stored in a record.
 */
#include "xlsAdapter/cells/RowRecordList.h"

#include "xlsAdapter/base/EExcelException.h"

#include <algorithm>
#include <iterator>

namespace foliant {

TRowRecord* TRowRecordList::Row(std::int64_t row) const {
  // Entries may be null, so a row inside the list can still give null.
  if (row < 0 || row >= static_cast<std::int64_t>(Count())) {
    return nullptr;
  }
  return static_cast<TRowRecord*>(Items(static_cast<std::size_t>(row)));
}

TRowRecord& TRowRecordList::GetRecord(std::int64_t row) const {
  TRowRecord* record = Row(row);
  if (record == nullptr) {
    RaiseXls(TXlsMessage::MissingRowRecord, {row});
  }
  return *record;
}

TRowRecord& TRowRecordList::EnsureRow(std::uint16_t row) {
  if (TRowRecord* record = Row(row)) {
    return *record;
  }
  PlaceRow(TRowRecord::CreateStandard(row));
  // Looked up again because the unique_ptr was moved into the list by PlaceRow.
  return *Row(row);
}

void TRowRecordList::AddRow(std::unique_ptr<TRowRecord> record) {
  if (!HasRecord(record->GetRow())) {
    PlaceRow(std::move(record));
  }
}

void TRowRecordList::PlaceRow(std::unique_ptr<TRowRecord> record) {
  const std::size_t row = record->GetRow();
  // Pads with null entries until the index exists: placing row 5 in a list of 2 adds entries 2 to
  // 5 and then replaces entry 5.
  while (Count() <= row) {
    AddRecord(nullptr);
  }
  Replace(row, std::move(record));
}

void TRowRecordList::RemoveRow(std::int64_t row) {
  // An empty or out-of-range row is left alone, so the list never grows here.
  if (HasRecord(row)) {
    Replace(static_cast<std::size_t>(row), nullptr);
  }
}

std::unique_ptr<TRowRecord> TRowRecordList::TakeRow(std::int64_t row) {
  if (!HasRecord(row)) {
    return nullptr;
  }
  auto& slot = m_items[static_cast<std::size_t>(row)];
  // Notified as DeleteRows does. The release then leaves the entry null and hands ownership to the
  // caller.
  Notify(slot.get(), false);
  return std::unique_ptr<TRowRecord>(static_cast<TRowRecord*>(slot.release()));
}

std::uint16_t TRowRecordList::GetRowHeight(std::int64_t row) const {
  const TRowRecord* record = Row(row);
  return record == nullptr ? 0 : record->Height();
}

void TRowRecordList::SetRowHeight(std::uint16_t row, std::uint16_t twips) {
  TRowRecord& record = EnsureRow(row);
  record.SetHeight(twips);
  record.SetOption(TRowRecord::kHeightSetByHand, true);
}

bool TRowRecordList::IsAutoHeight(std::int64_t row) const {
  const TRowRecord* record = Row(row);
  return record == nullptr || !record->HasOption(TRowRecord::kHeightSetByHand);
}

void TRowRecordList::SetAutoHeight(std::uint16_t row, bool automatic) {
  // A row without a record gets a standard one even when set to automatic.
  EnsureRow(row).SetOption(TRowRecord::kHeightSetByHand, !automatic);
}

int TRowRecordList::MaxOutlineLevel() const {
  int level = 0;
  for (std::size_t i = 0; i < Count(); ++i) {
    // Empty entries are skipped, so an empty list gives 0.
    if (const TRowRecord* record = Row(static_cast<std::int64_t>(i))) {
      level = std::max(level, record->OutlineLevel());
    }
  }
  return level;
}

void TRowRecordList::InsertEmptyRows(std::int64_t position, std::int64_t count) {
  // A position equal to Count is refused too, so rows cannot be appended this way.
  if (count <= 0 || position < 0 || position >= static_cast<std::int64_t>(Count())) {
    return;
  }
  // A vector of null pointers is moved in, because a counted fill insert would need to copy a
  // unique_ptr.
  std::vector<std::unique_ptr<TBaseRecord>> empty(static_cast<std::size_t>(count));
  m_items.insert(m_items.begin() + position, std::make_move_iterator(empty.begin()),
                 std::make_move_iterator(empty.end()));
}

void TRowRecordList::DeleteRows(std::int64_t first, std::int64_t count) {
  const auto size = static_cast<std::int64_t>(Count());
  if (count <= 0 || first < 0 || first >= size) {
    return;
  }
  // Clamped to the list: deleting 10 rows from 8 in a list of 12 removes entries 8 to 11.
  const std::int64_t last = std::min(size, first + count);
  for (std::int64_t i = first; i < last; ++i) {
    // Every leaving entry, null ones included, goes to Notify before erase frees it.
    Notify(m_items[static_cast<std::size_t>(i)].get(), false);
  }
  m_items.erase(m_items.begin() + first, m_items.begin() + last);
}

void TRowRecordList::Truncate(std::size_t count) {
  if (count < Count()) {
    // Reuses DeleteRows so that removed records are notified the same way: Truncate(3) on 5
    // entries deletes 2 entries from index 3.
    DeleteRows(static_cast<std::int64_t>(count), static_cast<std::int64_t>(Count() - count));
  }
}

} // namespace foliant
