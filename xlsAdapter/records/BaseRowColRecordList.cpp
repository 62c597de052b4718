/*
 * Keeps a sorted-by-column flag for the list. Add and InsertRecord update the flag cheaply through
 * KeepsOrder, and Sort restores it. Find depends on the flag before it runs its binary search. The
 * range methods filter records with Inside. TCellRecordList sends its sizing and saving through
 * one walk, WalkCells, so the sizes computed ahead of time equal the bytes later written.
 */
#include "xlsAdapter/records/BaseRowColRecordList.h"

#include <algorithm>

namespace foliant {

// A record placed between neighbours in column order keeps a sorted (or empty) list sorted,
// so a row filled cell by cell is never sorted again.
bool TBaseRowColRecordList::KeepsOrder(std::size_t index, const TBaseRowColRecord* record) const {
  // An unsorted list that is not empty stays unsorted, and a null record clears the flag. The
  // first record put into an empty list sets the flag.
  if (record == nullptr || (!m_sorted && Count() > 0)) {
    return false;
  }
  // A null neighbour counts as column -1. One before the new record never breaks the order, but
  // one after it always does.
  const auto column = [this](std::size_t i) { return Items(i) == nullptr ? -1 : std::int32_t{Items(i)->GetColumn()}; };
  const std::int32_t own = record->GetColumn();
  // For columns [2,5], inserting column 4 at index 1 gives 2<=4 and 4<=5, so the list stays
  // sorted. Inserting it at index 2 fails 5<=4.
  return (index == 0 || column(index - 1) <= own) && (index >= Count() || own <= column(index));
}

void TBaseRowColRecordList::Add(std::unique_ptr<TBaseRowColRecord> record) {
  // Count is read before the add, so the record is checked against the current last record.
  m_sorted = KeepsOrder(Count(), record.get());
  AddRecord(std::move(record));
}

void TBaseRowColRecordList::InsertRecord(std::size_t index, std::unique_ptr<TBaseRowColRecord> record) {
  // The index is clamped here so that KeepsOrder checks the same position Insert will use.
  index = std::min(index, Count());
  m_sorted = KeepsOrder(index, record.get());
  Insert(index, std::move(record));
}

bool TBaseRowColRecordList::Inside(const TBaseRowColRecord& record, const TXlsCellRange& range) {
  const std::int32_t row = record.GetRow();
  const std::int32_t column = record.GetColumn();
  // All four bounds are inclusive.
  return row >= range.Top && row <= range.Bottom && column >= range.Left && column <= range.Right;
}

void TBaseRowColRecordList::SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range) {
  for (std::size_t i = 0; i < Count(); ++i) {
    if (auto* record = Items(i); record != nullptr && Inside(*record, range)) {
      record->SaveToStream(stream);
    }
  }
}

std::int64_t TBaseRowColRecordList::TotalRangeSize(const TXlsCellRange& range, bool fix) {
  std::int64_t total = 0;
  for (std::size_t i = 0; i < Count(); ++i) {
    if (auto* record = Items(i); record != nullptr && Inside(*record, range)) {
      total += record->FixTotalSize(fix);
    }
  }
  return total;
}

void TBaseRowColRecordList::Sort() {
  // A stable sort keeps records with equal columns in their present order.
  std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
    return static_cast<const TBaseRowColRecord&>(*a).GetColumn() < static_cast<const TBaseRowColRecord&>(*b).GetColumn();
  });
  m_sorted = true;
}

bool TBaseRowColRecordList::Find(std::int32_t column, std::size_t& index) {
  if (!m_sorted) {
    Sort();
  }
  // lower_bound gives the first record whose column is not less than the target. For [1,3,3,7],
  // column 3 gives index 1 and true, and column 4 gives index 3 and false.
  const auto found = std::lower_bound(m_items.begin(), m_items.end(), column, [](const auto& item, std::int32_t c) {
    return static_cast<const TBaseRowColRecord&>(*item).GetColumn() < c;
  });
  index = static_cast<std::size_t>(found - m_items.begin());
  return found != m_items.end() && static_cast<const TBaseRowColRecord&>(**found).GetColumn() == column;
}

void TBaseRowColRecordList::ArrangeCopy(std::int32_t rowOffset, std::int32_t colOffset) {
  for (std::size_t i = 0; i < Count(); ++i) {
    if (auto* record = Items(i)) {
      record->AdjustForCopy(rowOffset, colOffset);
    }
  }
}

void TBaseRowColRecordList::ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos,
                                          std::int32_t colCount, const TSheetInfo& sheetInfo) {
  for (std::size_t i = 0; i < Count(); ++i) {
    if (auto* record = Items(i)) {
      record->AdjustForInsert(rowPos, rowCount, colPos, colCount, sheetInfo);
    }
  }
}

std::int64_t TCellRecordList::WalkCells(TXlsByteSink* stream, const TXlsCellRange& range, bool fix) const {
  // The row of the first item decides for the whole list, because the list holds one row.
  if (m_items.empty() || Items(0) == nullptr) {
    return 0;
  }
  const std::int32_t row = Items(0)->GetRow();
  if (row < range.Top || row > range.Bottom) {
    return 0;
  }
  std::int64_t total = 0;
  const std::size_t count = Count();
  for (std::size_t i = 0; i < count; ++i) {
    TCellRecord* cell = Items(i);
    // Cells outside the columns are neither written nor counted.
    if (cell == nullptr || cell->GetColumn() < range.Left || cell->GetColumn() > range.Right) {
      continue;
    }
    // Past the end, next is null, so the last cell never joins.
    const auto next = [&](std::size_t k) { return k + 1 < count ? Items(k + 1) : nullptr; };
    if (!cell->JoinsWithNext(next(i), range.Right)) {
      if (stream != nullptr) {
        cell->SaveToStream(*stream);
      }
      total += cell->FixTotalSize(fix);
      continue;
    }
    // A run: the first cell, the cells that still join, and the one that no longer does.
    std::size_t last = i;
    std::int64_t runSize = cell->RunStartSize();
    // The loop advances while cells still join. Each added cell counts as a middle cell if it
    // joins the next one and as the end cell otherwise. Three adjacent blanks give 10+2+4 = 16
    // bytes.
    while (Items(last)->JoinsWithNext(next(last), range.Right)) {
      ++last;
      runSize += Items(last)->JoinsWithNext(next(last), range.Right) ? Items(last)->RunMiddleSize()
                                                                      : Items(last)->RunEndSize();
    }
    if (stream != nullptr) {
      // runSize is the whole run record, header included, and it must be known before the first
      // byte is written.
      cell->SaveAsRunStart(*stream, static_cast<std::uint16_t>(runSize));
      for (std::size_t k = i + 1; k < last; ++k) {
        Items(k)->SaveAsRunMiddle(*stream);
      }
      Items(last)->SaveAsRunEnd(*stream);
    }
    total += runSize;
    // The loop's ++i then moves past the run's last cell.
    i = last;
  }
  return total;
}

// Sizing and saving both take the same whole-sheet walk, so the size always matches the bytes
// written.
std::int64_t TCellRecordList::TotalSize() const { return WalkCells(nullptr, kWholeSheetRange, false); }

void TCellRecordList::SaveToStream(TXlsByteSink& stream) { WalkCells(&stream, kWholeSheetRange, false); }

void TCellRecordList::SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range) {
  WalkCells(&stream, range, false);
}

std::int64_t TCellRecordList::TotalRangeSize(const TXlsCellRange& range, bool fix) {
  return WalkCells(nullptr, range, fix);
}

} // namespace foliant
