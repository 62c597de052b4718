/*
 * Keeps manual page breaks in a vector sorted by position, with at most one break per position.
 * Lookups use a binary search and additions insert at the matching spot. Loading merges a record's
 * entries into a working copy, which replaces the list only after every entry has passed. Saving
 * writes one record whose size TotalSize predicts, and row or column changes shift the positions
 * in place.
 */
#include "xlsAdapter/cells/PageBreakList.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/cells/RangeValuesList.h"
#include "xlsAdapter/records/BaseRecord.h"

#include <algorithm>

namespace foliant {
namespace {
// Position, first and last: three 16-bit words per entry.
constexpr std::size_t kEntrySize = 6;
} // namespace

std::vector<TPageBreak>::const_iterator TPageBreakList::LowerBound(std::uint16_t position) const {
  return std::lower_bound(m_breaks.begin(), m_breaks.end(), position,
                          [](const TPageBreak& entry, std::uint16_t p) { return entry.Position < p; });
}

bool TPageBreakList::HasBreak(std::uint16_t position) const {
  const auto found = LowerBound(position);
  return found != m_breaks.end() && found->Position == position;
}

void TPageBreakList::AddBreak(std::uint16_t position) {
  // The limit is checked before the duplicate test, so a full list raises even for a position it
  // already holds.
  if (m_breaks.size() >= kMaxBreaks) {
    RaiseXls(TXlsMessage::TooManyPageBreaks);
  }
  if (!HasBreak(position)) {
    // Inserting at the lower bound keeps the vector sorted; the new break spans 0 to m_lastOther
    // on the other axis.
    m_breaks.insert(LowerBound(position), TPageBreak{position, 0, m_lastOther});
  }
}

void TPageBreakList::DeleteBreak(std::uint16_t position) {
  if (HasBreak(position)) {
    m_breaks.erase(LowerBound(position));
  }
}

void TPageBreakList::LoadFromRecord(const TBaseRecord& record) {
  const TRecordData data = JoinedRecordData(record);
  if (data.size() < 2) {
    RaiseInvalidRecord(record.Id());
  }
  const std::size_t count = GetWord(data, 0);
  // Divides rather than multiplies, so a large count cannot overflow; e.g. 20 bytes hold (20-2)/6
  // = 3 entries.
  if ((data.size() - 2) / kEntrySize < count) {
    RaiseInvalidRecord(record.Id());
  }
  // Working on a copy leaves m_breaks unchanged if a later entry raises.
  std::vector<TPageBreak> breaks = m_breaks;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 2 + i * kEntrySize;
    const TPageBreak entry{GetWord(data, at), GetWord(data, at + 2), GetWord(data, at + 4)};
    const auto found = std::lower_bound(breaks.begin(), breaks.end(), entry.Position,
                                        [](const TPageBreak& e, std::uint16_t p) { return e.Position < p; });
    if (found != breaks.end() && found->Position == entry.Position) {
      continue;
    }
    if (breaks.size() >= kMaxBreaks) {
      RaiseXls(TXlsMessage::TooManyPageBreaks);
    }
    breaks.insert(found, entry);
  }
  m_breaks = std::move(breaks);
}

void TPageBreakList::SaveToStream(TXlsByteSink& stream) const {
  if (m_breaks.empty()) {
    return;
  }
  stream.WriteWord(m_recordId);
  // The record length is the count word plus 6 bytes per break; e.g. 3 breaks give 20.
  stream.WriteWord(static_cast<std::uint16_t>(2 + kEntrySize * m_breaks.size()));
  stream.WriteWord(static_cast<std::uint16_t>(m_breaks.size()));
  for (const auto& entry : m_breaks) {
    stream.WriteWord(entry.Position);
    stream.WriteWord(entry.First);
    stream.WriteWord(entry.Last);
  }
}

std::int64_t TPageBreakList::TotalSize() const {
  // The 4-byte header and the 2-byte count make the 6 extra bytes; e.g. 3 breaks take 18 + 6 = 24.
  return m_breaks.empty() ? 0 : static_cast<std::int64_t>(kEntrySize * m_breaks.size() + 6);
}

void TPageBreakList::InsertRowsOrCols(std::int32_t position, std::int32_t count) {
  if (count <= 0) {
    return;
  }
  // Because the list is sorted, only the last break can pass the maximum, and the check runs
  // before any move, so a failure leaves every position as it was.
  if (!m_breaks.empty() && m_breaks.back().Position >= position) {
    const std::int64_t last = std::int64_t{m_breaks.back().Position} + count;
    if (last > m_maxPosition) {
      RaiseXls(TXlsMessage::TooManyEntries, {last, m_maxPosition});
    }
  }
  for (auto& entry : m_breaks) {
    if (entry.Position >= position) {
      entry.Position = static_cast<std::uint16_t>(entry.Position + count);
    }
  }
}

void TPageBreakList::DeleteRowsOrCols(std::int32_t position, std::int32_t count) {
  if (count <= 0) {
    return;
  }
  const std::int64_t end = std::int64_t{position} + count;
  // Breaks at Position .. end-1 go; e.g. deleting 2 rows at 5 removes breaks at 5 and 6 and moves
  // a break at 9 to 7.
  std::erase_if(m_breaks, [&](const TPageBreak& entry) { return entry.Position >= position && entry.Position < end; });
  for (auto& entry : m_breaks) {
    if (entry.Position >= end) {
      entry.Position = static_cast<std::uint16_t>(entry.Position - count);
    }
  }
}

} // namespace foliant
