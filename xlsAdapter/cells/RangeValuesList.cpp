/*
 * Reads, filters and moves the ranges of a range entry. A record is joined with its CONTINUE
 * parts, and its ranges are read from a count word followed by 8-byte entries. Moves work on one
 * axis at a time through First and Last, which pick the rows or the columns of a range by
 * reference, and the bounds come from kMaxRow or kMaxColumn.
 */
#include "xlsAdapter/cells/RangeValuesList.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/records/BaseRecord.h"
#include "xlsAdapter/records/BaseRowColRecord.h"

namespace foliant {
namespace {

constexpr std::size_t kRangeSize = 8;

std::int64_t AxisMax(TSheetAxis axis) { return axis == TSheetAxis::Rows ? kMaxRow : kMaxColumn; }

std::uint16_t& First(TRangeValue& range, TSheetAxis axis) { return axis == TSheetAxis::Rows ? range.R1 : range.C1; }
std::uint16_t& Last(TRangeValue& range, TSheetAxis axis) { return axis == TSheetAxis::Rows ? range.R2 : range.C2; }

} // namespace

TRecordData JoinedRecordData(const TBaseRecord& record) {
  TRecordData data = record.Data();
  // Follows the chain of Continue records, appending each part's data after the record's own.
  for (const TBaseRecord* part = record.Continue(); part != nullptr; part = part->Continue()) {
    data.insert(data.end(), part->Data().begin(), part->Data().end());
  }
  return data;
}

void TRangeValuesList::LoadFromData(std::span<const std::uint8_t> data, std::size_t offset, std::uint16_t recordId) {
  if (data.size() < offset + 2) {
    RaiseInvalidRecord(recordId);
  }
  const std::size_t count = GetWord(data, offset);
  // Compares the bytes left with what the count needs, so a short record raises before any range
  // is added; e.g. a count of 2 needs 16 bytes after the count word.
  if (data.size() - offset - 2 < count * kRangeSize) {
    RaiseInvalidRecord(recordId);
  }
  m_ranges.reserve(m_ranges.size() + count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = offset + 2 + i * kRangeSize;
    m_ranges.push_back({GetWord(data, at), GetWord(data, at + 2), GetWord(data, at + 4), GetWord(data, at + 6)});
  }
}

std::vector<TRangeValue> TRangeValuesList::Selected(const TXlsCellRange* range) const {
  // A null range selects every range.
  if (range == nullptr) {
    return m_ranges;
  }
  std::vector<TRangeValue> selected;
  for (const auto& value : m_ranges) {
    if (value.Inside(*range)) {
      selected.push_back(value);
    }
  }
  return selected;
}

void TRangeValuesList::MoveRange(TRangeValue& range, TSheetAxis axis, std::int32_t position, std::int32_t count) {
  std::uint16_t& first = First(range, axis);
  std::uint16_t& last = Last(range, axis);
  const std::int64_t max = AxisMax(axis);
  // Only ends at or after Position move; the first end is adjusted before the last, and the last
  // is given the updated first end.
  if (first >= position) {
    IncMaxMin(first, count, max, position);
  }
  if (last >= position) {
    IncMaxMin(last, count, max, first);
  }
}

void TRangeValuesList::ArrangeInsert(TSheetAxis axis, std::int32_t position, std::int32_t count) {
  if (count == 0) {
    return;
  }
  for (auto& range : m_ranges) {
    MoveRange(range, axis, position, count);
  }
}

void TRangeValuesList::DeleteVanishing(TSheetAxis axis, std::int32_t position, std::int32_t count) {
  const std::int64_t end = std::int64_t{position} + count;
  for (std::size_t i = m_ranges.size(); i-- > 0;) {
    TRangeValue& range = m_ranges[i];
    // Removes ranges lying wholly in Position .. Position+Count-1; e.g. deleting 3 rows at 4
    // removes a range in rows 4-6 but not one in rows 4-7.
    if (First(range, axis) >= position && Last(range, axis) < end) {
      Delete(i);
    }
  }
}

void TRangeValuesList::CopyBlock(TSheetAxis axis, std::int32_t first, std::int32_t last, std::int32_t dest,
                                 std::int32_t count) {
  const std::int32_t size = last - first + 1;
  std::vector<TRangeValue> copies;
  for (TRangeValue range : m_ranges) {
    if (First(range, axis) < first || Last(range, axis) > last) {
      continue;
    }
    for (std::int32_t k = 0; k < count; ++k) {
      TRangeValue copy = range;
      // The offset moves the block's first row onto copy k; e.g. block 10-11 copied twice to 5
      // gives offsets -5 and -3, so the copies land at 5-6 and 7-8.
      const std::int64_t offset = std::int64_t{dest} + std::int64_t{k} * size - first;
      IncMax(First(copy, axis), offset, AxisMax(axis));
      IncMax(Last(copy, axis), offset, AxisMax(axis));
      copies.push_back(copy);
    }
  }
  // Copies are appended only after all originals have been scanned, so no copy is copied again.
  m_ranges.insert(m_ranges.end(), copies.begin(), copies.end());
}

} // namespace foliant
