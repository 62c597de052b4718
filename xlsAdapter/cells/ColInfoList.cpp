/*
 * Holds one optional entry per column in a fixed table with a running count. The table is filled
 * by expanding COLINFO records column by column, and entries are shifted or copied when columns
 * are inserted, copied or deleted. Every change goes through Put, which keeps the count and stamps
 * each entry with its slot's column. Saving and sizing share one walk, so the bytes counted are
 * the bytes written, and adjacent entries with the same settings become one COLINFO record.
 */
#include "xlsAdapter/cells/ColInfoList.h"

#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/cells/ColInfoRecord.h"
#include "xlsAdapter/records/BaseRecord.h"
#include "xlsAdapter/records/SheetInfo.h"

#include <algorithm>
#include <vector>

namespace foliant {
namespace {
// Only column 256 lies past this; it is written only inside a run that starts at 255 or lower.
constexpr std::int32_t kLastWrittenFirstColumn = 255;
constexpr std::int64_t kColInfoRecordSize = kRecordHeaderSize + kColInfoDataSize;
} // namespace

void TColInfoList::Put(std::size_t column, std::optional<TColInfo> entry) {
  // Columns outside the table are ignored. The count changes by the difference in occupancy:
  // replacing an entry adds 0, clearing one subtracts 1.
  if (column >= kSlots) {
    return;
  }
  m_count += (entry ? 1 : 0) - (m_entries[column] ? 1 : 0);
  if (entry) {
    // A copied or moved entry takes the column of its new slot.
    entry->Column = static_cast<std::uint16_t>(column);
  }
  m_entries[column] = entry;
}

void TColInfoList::LoadFromRecord(const TColInfoRecord& record) {
  // A last column above 256 is clamped, a first column past the last writes nothing, and later
  // records overwrite earlier ones.
  const std::int32_t last = std::min<std::int32_t>(record.LastColumn(), kLastEntryColumn);
  for (std::int32_t column = record.FirstColumn(); column <= last; ++column) {
    Put(static_cast<std::size_t>(column), TColInfo{0, record.Width(), record.XF(), record.Options()});
  }
}

void TColInfoList::CopyFrom(const TColInfoList& other) {
  for (std::size_t column = 0; column < kSlots; ++column) {
    // Only occupied columns of other are set; this list's other entries remain.
    if (other.m_entries[column]) {
      Put(column, other.m_entries[column]);
    }
  }
}

void TColInfoList::Clear() {
  m_entries.fill(std::nullopt);
  m_count = 0;
}

const TColInfo* TColInfoList::Find(std::int32_t column) const {
  if (column < 0 || column > kLastEntryColumn || !m_entries[static_cast<std::size_t>(column)]) {
    return nullptr;
  }
  return &*m_entries[static_cast<std::size_t>(column)];
}

TColInfo* TColInfoList::Find(std::int32_t column) {
  return const_cast<TColInfo*>(static_cast<const TColInfoList&>(*this).Find(column));
}

// Put ignores any Info.Column above 256.
void TColInfoList::Set(const TColInfo& info) { Put(info.Column, info); }

void TColInfoList::Delete(std::int32_t column) {
  if (column >= 0 && column <= kLastEntryColumn) {
    Put(static_cast<std::size_t>(column), std::nullopt);
  }
}

std::int64_t TColInfoList::WalkRuns(TXlsByteSink* stream, std::int32_t left, std::int32_t right) const {
  std::int64_t total = 0;
  left = std::max(left, 0);
  right = std::min(right, kLastEntryColumn);
  std::int32_t column = left;
  // With columns 3 .. 5 equal and 6 different, the walk yields records 3 .. 5 and 6 .. 6; empty
  // columns are skipped.
  while (column <= right) {
    if (!m_entries[static_cast<std::size_t>(column)]) {
      ++column;
      continue;
    }
    // An occupied column past 255 can start no record, and since only 256 remains, the walk ends.
    if (column > kLastWrittenFirstColumn) {
      break;
    }
    const TColInfo& first = *m_entries[static_cast<std::size_t>(column)];
    std::int32_t last = column;
    // A run never passes Right, so a range save splits runs at the range's edge.
    while (last < right && m_entries[static_cast<std::size_t>(last + 1)] &&
           m_entries[static_cast<std::size_t>(last + 1)]->SameSettings(first)) {
      ++last;
    }
    if (stream != nullptr) {
      stream->WriteWord(kColInfoRecordId);
      stream->WriteWord(static_cast<std::uint16_t>(kColInfoDataSize));
      stream->WriteWord(static_cast<std::uint16_t>(column));
      stream->WriteWord(static_cast<std::uint16_t>(last));
      stream->WriteWord(first.Width);
      stream->WriteWord(first.XF);
      stream->WriteWord(first.Options);
      // Reserved word, written as 0.
      stream->WriteWord(0);
    }
    total += kColInfoRecordSize;
    column = last + 1;
  }
  return total;
}

void TColInfoList::SaveToStream(TXlsByteSink& stream) const { WalkRuns(&stream, 0, kLastEntryColumn); }

void TColInfoList::SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range) const {
  WalkRuns(&stream, range.Left, range.Right);
}

std::int64_t TColInfoList::TotalSize() const { return WalkRuns(nullptr, 0, kLastEntryColumn); }

std::int64_t TColInfoList::TotalRangeSize(const TXlsCellRange& range) const {
  return WalkRuns(nullptr, range.Left, range.Right);
}

int TColInfoList::MaxOutlineLevel() const {
  // 0 when there are no entries.
  int level = 0;
  for (const auto& entry : m_entries) {
    if (entry) {
      level = std::max(level, entry->OutlineLevel());
    }
  }
  return level;
}

void TColInfoList::ArrangeInsertCols(std::int32_t column, std::int32_t count, const TSheetInfo& sheetInfo) {
  // Only positive insertions in the sheet these columns belong to change the entries.
  if (count <= 0 || sheetInfo.InsSheet != sheetInfo.FormulaSheet || column < 0 || column > kLastEntryColumn) {
    return;
  }
  // Walking from the right moves each entry before anything is written into its target slot;
  // inserting 2 at column 3 sends 3 to 5 and 254 to 256 and drops 255 and 256.
  for (std::int32_t c = kLastEntryColumn; c >= column; --c) {
    auto entry = m_entries[static_cast<std::size_t>(c)];
    Put(static_cast<std::size_t>(c), std::nullopt);
    if (entry && c + count <= kLastEntryColumn) {
      Put(static_cast<std::size_t>(c + count), entry);
    }
  }
}

void TColInfoList::InsertAndCopyCols(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count) {
  if (first < 0 || last < first || count <= 0) {
    return;
  }
  const std::int32_t width = last - first + 1;
  const std::int32_t inserted = width * count;
  // Read the whole block first: a copy may land on a source column.
  std::vector<std::optional<TColInfo>> block;
  for (std::int32_t column = first; column <= last; ++column) {
    // Sources at or after dest were shifted by ArrangeInsertCols; with first 2, last 3, dest 1 and
    // count 2, inserted is 4, entries are read from 6 and 7 and written to 1, 2, 3 and 4.
    const std::int32_t source = column >= dest ? column + inserted : column;
    block.push_back(source <= kLastEntryColumn ? m_entries[static_cast<std::size_t>(source)] : std::nullopt);
  }
  for (std::int32_t k = 0; k < count; ++k) {
    for (std::int32_t i = 0; i < width; ++i) {
      const std::int32_t target = dest + i + width * k;
      // An empty source column leaves its target as it was, and targets outside 0 .. 256 are
      // skipped.
      if (block[static_cast<std::size_t>(i)] && target >= 0 && target <= kLastEntryColumn) {
        Put(static_cast<std::size_t>(target), block[static_cast<std::size_t>(i)]);
      }
    }
  }
}

void TColInfoList::DeleteCols(std::int32_t first, std::int32_t count) {
  if (first < 0 || count <= 0 || first > kLastEntryColumn) {
    return;
  }
  // Each column takes the entry count places to its right, read before that slot is itself
  // rewritten; deleting 3 at 10 gives column 10 the entry of 13 and clears 254 .. 256.
  for (std::int32_t c = first; c <= kLastEntryColumn; ++c) {
    const std::int64_t from = std::int64_t{c} + count;
    Put(static_cast<std::size_t>(c), from <= kLastEntryColumn ? m_entries[static_cast<std::size_t>(from)] : std::nullopt);
  }
}

} // namespace foliant
