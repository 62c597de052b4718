/*
 * Keeps a sheet's row-and-column records as a vector indexed by row, each entry an owned per-row
 * list that is null for rows without one. Deleting and inserting-with-copy first check positions
 * against the sheet limits and check that the sheet info refers to this sheet. They then change
 * the row vector or the row lists and tell every row list through ArrangeInsert how rows or
 * columns moved. Saving and size counting walk the rows clipped to a cell range and ask each row
 * list for its share.
 */
#include "xlsAdapter/cells/BaseRowColList.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/records/FormulaRecords.h"
#include "xlsAdapter/records/SheetInfo.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace foliant {
namespace {

// Positions are 0-based and run up to max inclusive; anything else raises the given message with
// the value.
void CheckPosition(std::int64_t value, std::int64_t max, TXlsMessage message) {
  if (value < 0 || value > max) {
    RaiseXls(message, {value});
  }
}

void CheckRow(std::int64_t row) { CheckPosition(row, kMaxRow, TXlsMessage::InvalidRow); }
void CheckColumn(std::int64_t column) { CheckPosition(column, kMaxColumn, TXlsMessage::InvalidColumn); }

// Checks a copied block (First .. Last, Count copies placed at Dest) and returns the rows
// or columns the copies take. The copies and whatever the insertion pushes on (up to the
// last used row or column) must stay inside the sheet.
template <typename LastUsed>
std::int32_t CheckedCopySize(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                             std::int64_t max, TXlsMessage message, LastUsed lastUsed) {
  CheckPosition(first, max, message);
  CheckPosition(last, max, message);
  CheckPosition(dest, max, message);
  if (last < first) {
    RaiseXls(message, {std::int64_t{last}});
  }
  // Negative counts copy nothing. Rows 2..4 copied 3 times give 9 inserted rows: at dest 10 the
  // last copy lands on row 18, and a last used row 20 is pushed to 29. Both must stay within max.
  const std::int32_t inserted = (last - first + 1) * std::max(count, 0);
  if (inserted == 0) {
    return 0;
  }
  const auto checkLimit = [max](std::int64_t value) {
    if (value > max) {
      RaiseXls(TXlsMessage::TooManyEntries, {value, max});
    }
  };
  checkLimit(std::int64_t{dest} + inserted - 1);
  // Used content only gets pushed when it lies at or after dest; content above dest stays where it
  // is.
  if (const std::int64_t used = lastUsed(); used >= dest) {
    checkLimit(used + inserted);
  }
  return inserted;
}

// Where a source row or column of a copied block lies once the insertion made room.
std::int32_t MovedSource(std::int32_t position, std::int32_t dest, std::int32_t inserted) {
  // Block rows at or past dest have already moved down when copying starts: with dest 5 and 4
  // inserted, source row 6 is read at 10.
  return position >= dest ? position + inserted : position;
}

} // namespace

void TBaseRowColList::RequireOwnSheet(const TSheetInfo& sheetInfo) {
  // Changes to a sheet's own rows need InsSheet set and equal to FormulaSheet; otherwise a
  // logic_error is thrown before anything changes.
  if (sheetInfo.InsSheet < 0 || sheetInfo.InsSheet != sheetInfo.FormulaSheet) {
    throw std::logic_error("a change of a sheet's own rows or columns needs the context of that sheet");
  }
}

bool TBaseRowColList::Copies(const TBaseRowColRecord& record, bool onlyFormulas) {
  // With onlyFormulas set, only records of type TFormulaRecord or a subclass are copied.
  return !onlyFormulas || dynamic_cast<const TFormulaRecord*>(&record) != nullptr;
}

TBaseRowColRecordList* TBaseRowColList::RowList(std::int64_t row) const {
  if (row < 0 || row >= static_cast<std::int64_t>(m_rows.size())) {
    return nullptr;
  }
  return m_rows[static_cast<std::size_t>(row)].get();
}

TBaseRowColRecordList& TBaseRowColList::EnsureRowList(std::uint16_t row) {
  // Grows the vector with null entries up to row and creates the list on first use, so rows
  // without records cost no list.
  if (m_rows.size() <= row) {
    m_rows.resize(std::size_t{row} + 1);
  }
  auto& list = m_rows[row];
  if (!list) {
    list = CreateRowList();
  }
  return *list;
}

void TBaseRowColList::AddRecord(std::unique_ptr<TBaseRowColRecord> record) {
  EnsureRowList(record->GetRow()).Add(std::move(record));
}

std::int64_t TBaseRowColList::LastUsedRow() const {
  for (std::size_t row = m_rows.size(); row-- > 0;) {
    if (m_rows[row] && m_rows[row]->Count() > 0) {
      return static_cast<std::int64_t>(row);
    }
  }
  return -1;
}

// Looks at every record of every row, since lists are kept per row; gives -1 when there are none.
std::int32_t TBaseRowColList::LastUsedColumn() const {
  std::int32_t last = -1;
  for (const auto& list : m_rows) {
    for (std::size_t i = 0; list && i < list->Count(); ++i) {
      if (const auto* record = list->Items(i)) {
        last = std::max<std::int32_t>(last, record->GetColumn());
      }
    }
  }
  return last;
}

void TBaseRowColList::Truncate(std::size_t count) {
  if (count < m_rows.size()) {
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(count), m_rows.end());
  }
}

void TBaseRowColList::Clear() { m_rows.clear(); }

// Appends clones of the other list's records without clearing this one first; each clone goes to
// the row it reports.
void TBaseRowColList::CopyFrom(const TBaseRowColList& other) {
  for (const auto& list : other.m_rows) {
    for (std::size_t i = 0; list && i < list->Count(); ++i) {
      if (const auto* record = list->Items(i)) {
        auto clone = record->Clone();
        AddRecord(std::unique_ptr<TBaseRowColRecord>(static_cast<TBaseRowColRecord*>(clone.release())));
      }
    }
  }
}

void TBaseRowColList::DeleteRows(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo) {
  CheckRow(first);
  if (count <= 0) {
    return;
  }
  RequireOwnSheet(sheetInfo);
  const auto size = static_cast<std::int64_t>(m_rows.size());
  if (first < size) {
    // Rows past the vector's end have no entries, so the erase stops there: size 10, first 8 and
    // count 5 erase rows 8 and 9 only. ArrangeInsert still gets the full -count.
    const std::int64_t last = std::min<std::int64_t>(size, std::int64_t{first} + count);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + static_cast<std::ptrdiff_t>(last));
  }
  // Erasing moved the lists themselves; the negative row count lets each remaining list update its
  // records for the shift.
  ArrangeInsert(first, -count, 0, 0, sheetInfo);
}

void TBaseRowColList::DeleteCols(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo) {
  CheckColumn(first);
  if (count <= 0) {
    return;
  }
  RequireOwnSheet(sheetInfo);
  const std::int64_t end = std::int64_t{first} + count;
  for (auto& list : m_rows) {
    if (!list) {
      continue;
    }
    std::size_t index = 0;
    (void)list->Find(first, index);
    while (index < list->Count() && list->Items(index) != nullptr && list->Items(index)->GetColumn() < end) {
      list->Delete(index);
    }
  }
  // Each list is then told that count columns at first went away.
  ArrangeInsert(0, 0, first, -count, sheetInfo);
}

void TBaseRowColList::InsertAndCopyRows(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                                        bool onlyFormulas, const TSheetInfo& sheetInfo) {
  const std::int32_t inserted =
      CheckedCopySize(first, last, dest, count, kMaxRow, TXlsMessage::InvalidRow, [this] { return LastUsedRow(); });
  if (inserted == 0) {
    return;
  }
  RequireOwnSheet(sheetInfo);

  // Existing lists get the shift first. Null entries are then inserted at dest when it lies inside
  // the vector, moving later lists down by inserted.
  ArrangeInsert(dest, inserted, 0, 0, sheetInfo);
  if (dest < static_cast<std::int64_t>(m_rows.size())) {
    std::vector<std::unique_ptr<TBaseRowColRecordList>> empty(static_cast<std::size_t>(inserted));
    m_rows.insert(m_rows.begin() + dest, std::make_move_iterator(empty.begin()), std::make_move_iterator(empty.end()));
  }

  const std::int32_t height = last - first + 1;
  for (std::int32_t k = 0; k < count; ++k) {
    for (std::int32_t row = first; row <= last; ++row) {
      const std::int32_t source = MovedSource(row, dest, inserted);
      TBaseRowColRecordList* list = RowList(source);
      if (list == nullptr) {
        continue;
      }
      // Copy k of block row r lands at dest + k*height + (r - first): rows 2..3 copied twice to
      // dest 5 fill rows 5, 6, 7 and 8.
      const std::int32_t target = dest + k * height + (row - first);
      if (!list->Sorted()) {
        list->Sort();
      }
      for (std::size_t i = 0; i < list->Count(); ++i) {
        const TBaseRowColRecord* record = list->Items(i);
        if (record == nullptr || !Copies(*record, onlyFormulas)) {
          continue;
        }
        auto clone = std::unique_ptr<TBaseRowColRecord>(static_cast<TBaseRowColRecord*>(record->Clone().release()));
        // The clone is moved by the distance from its current source row to its target row, not
        // from its original row.
        clone->AdjustForCopy(target - source, 0);
        EnsureRowList(static_cast<std::uint16_t>(target)).Add(std::move(clone));
      }
    }
  }
}

void TBaseRowColList::InsertAndCopyCols(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                                        bool onlyFormulas, const TSheetInfo& sheetInfo) {
  const std::int32_t inserted = CheckedCopySize(first, last, dest, count, kMaxColumn, TXlsMessage::InvalidColumn,
                                                [this] { return std::int64_t{LastUsedColumn()}; });
  if (inserted == 0) {
    return;
  }
  RequireOwnSheet(sheetInfo);

  // Columns are shifted in every row list first, so the source block is then looked up at its
  // moved columns.
  ArrangeInsert(0, 0, dest, inserted, sheetInfo);
  const std::int32_t width = last - first + 1;
  for (auto& list : m_rows) {
    if (!list) {
      continue;
    }
    // Clone the block of this row first: the copies land in the same list.
    std::vector<std::unique_ptr<TBaseRowColRecord>> copies;
    for (std::int32_t k = 0; k < count; ++k) {
      for (std::int32_t column = first; column <= last; ++column) {
        const std::int32_t source = MovedSource(column, dest, inserted);
        std::size_t index = 0;
        (void)list->Find(source, index);
        // The loop takes the consecutive records whose column equals source, starting at the index
        // Find gives.
        for (; index < list->Count() && list->Items(index)->GetColumn() == source; ++index) {
          if (!Copies(*list->Items(index), onlyFormulas)) {
            continue;
          }
          auto clone =
              std::unique_ptr<TBaseRowColRecord>(static_cast<TBaseRowColRecord*>(list->Items(index)->Clone().release()));
          clone->AdjustForCopy(0, dest + k * width + (column - first) - source);
          copies.push_back(std::move(clone));
        }
      }
    }
    for (auto& copy : copies) {
      std::size_t index = 0;
      (void)list->Find(copy->GetColumn(), index);
      list->InsertRecord(index, std::move(copy));
    }
  }
}

void TBaseRowColList::ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos,
                                    std::int32_t colCount, const TSheetInfo& sheetInfo) {
  for (auto& list : m_rows) {
    if (list) {
      list->ArrangeInsert(rowPos, rowCount, colPos, colCount, sheetInfo);
    }
  }
}

void TBaseRowColList::SaveToStream(TXlsByteSink& stream) { SaveRangeToStream(stream, kWholeSheetRange); }

void TBaseRowColList::SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range) {
  SaveRowsToStream(stream, 0, static_cast<std::int64_t>(m_rows.size()) - 1, range);
}

void TBaseRowColList::SaveRowsToStream(TXlsByteSink& stream, std::int64_t first, std::int64_t last,
                                       const TXlsCellRange& range) {
  // The row span is clipped to the range and to the vector, so rows outside either are never read;
  // an empty vector gives last -1 and nothing is written.
  first = std::max<std::int64_t>({first, range.Top, 0});
  last = std::min<std::int64_t>({last, range.Bottom, static_cast<std::int64_t>(m_rows.size()) - 1});
  for (std::int64_t row = first; row <= last; ++row) {
    if (auto* list = m_rows[static_cast<std::size_t>(row)].get()) {
      list->SaveRangeToStream(stream, range);
    }
  }
}

std::int64_t TBaseRowColList::TotalSize() { return TotalRangeSize(kWholeSheetRange, false); }

std::int64_t TBaseRowColList::TotalRangeSize(const TXlsCellRange& range, bool fix) {
  return RowsRangeSize(0, static_cast<std::int64_t>(m_rows.size()) - 1, range, fix);
}

std::int64_t TBaseRowColList::RowsRangeSize(std::int64_t first, std::int64_t last, const TXlsCellRange& range,
                                            bool fix) {
  // Clipped the same way as SaveRowsToStream; rows with no list add nothing, and the fix flag is
  // passed on to each list.
  first = std::max<std::int64_t>({first, range.Top, 0});
  last = std::min<std::int64_t>({last, range.Bottom, static_cast<std::int64_t>(m_rows.size()) - 1});
  std::int64_t total = 0;
  for (std::int64_t row = first; row <= last; ++row) {
    if (auto* list = m_rows[static_cast<std::size_t>(row)].get()) {
      total += list->TotalRangeSize(range, fix);
    }
  }
  return total;
}

} // namespace foliant
