/*
 * Writes and sizes the range records of an entry, and moves its ranges when rows or columns
 * change. WriteRecords serves both jobs: with a null stream it only adds up the bytes, so
 * TotalSize follows the same path as SaveToStream. Subclasses supply the record ID, the bytes
 * before the count and what follows each record. Copying a block first shifts the ranges as for an
 * insertion, then copies the ranges of the shifted block.
 */
#include "xlsAdapter/cells/RangeEntry.h"

#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/records/BaseRecord.h"

#include <algorithm>

namespace foliant {
namespace {
// Four 16-bit words per range: R1, R2, C1, C2.
constexpr std::int64_t kRangeSize = 8;
constexpr std::int64_t kCountSize = 2;
} // namespace

std::int64_t TRangeEntry::WriteRecords(TXlsByteSink* stream, const std::vector<TRangeValue>& ranges) const {
  std::int64_t total = 0;
  const std::size_t other = m_ranges.OtherDataSize();
  // Chunks of at most 513 ranges; e.g. 1,030 ranges give records of 513, 513 and 4, and an empty
  // list gives no record.
  for (std::size_t start = 0; start < ranges.size(); start += kMaxRangesPerRecord) {
    const std::size_t count = std::min(kMaxRangesPerRecord, ranges.size() - start);
    const std::int64_t dataSize = static_cast<std::int64_t>(other) + kCountSize + kRangeSize * static_cast<std::int64_t>(count);
    if (stream != nullptr) {
      stream->WriteWord(RecordId());
      stream->WriteWord(static_cast<std::uint16_t>(dataSize));
      WriteOtherData(*stream);
      stream->WriteWord(static_cast<std::uint16_t>(count));
      for (std::size_t i = start; i < start + count; ++i) {
        stream->WriteWord(ranges[i].R1);
        stream->WriteWord(ranges[i].R2);
        stream->WriteWord(ranges[i].C1);
        stream->WriteWord(ranges[i].C2);
      }
      // The subclass's trailing data, such as the CF records, is written after every chunk, not
      // only after the first.
      WriteAfterRecord(*stream);
    }
    // The size counts the header, the data and the trailing part whether or not anything is
    // written.
    total += static_cast<std::int64_t>(kRecordHeaderSize) + dataSize + SizeAfterRecord();
  }
  return total;
}

void TRangeEntry::SaveToStream(TXlsByteSink& stream) const { WriteRecords(&stream, m_ranges.Values()); }

void TRangeEntry::SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range) const {
  WriteRecords(&stream, m_ranges.Selected(&range));
}

std::int64_t TRangeEntry::TotalSize() const { return WriteRecords(nullptr, m_ranges.Values()); }

std::int64_t TRangeEntry::TotalRangeSize(const TXlsCellRange& range) const {
  return WriteRecords(nullptr, m_ranges.Selected(&range));
}

void TRangeEntry::ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                                const TSheetInfo&) {
  m_ranges.ArrangeInsert(TSheetAxis::Rows, rowPos, rowCount);
  m_ranges.ArrangeInsert(TSheetAxis::Columns, colPos, colCount);
}

std::int32_t TRangeEntry::MakeRoomForCopies(std::int32_t first, std::int32_t last, TSheetAxis axis,
                                            const TSheetInfo& sheetInfo, std::int32_t count, std::int32_t dest,
                                            std::int32_t& blockFirst) {
  const std::int32_t inserted = (last - first + 1) * count;
  if (axis == TSheetAxis::Rows) {
    ArrangeInsert(dest, inserted, 0, 0, sheetInfo);
  } else {
    ArrangeInsert(0, 0, dest, inserted, sheetInfo);
  }
  // When the block lies at or after Dest, the insertion pushes it on by the inserted count; e.g.
  // rows 10-11 copied twice to row 5 insert 4 rows, so the block now starts at row 14.
  blockFirst = first >= dest ? first + inserted : first;
  return inserted;
}

void TRangeEntry::InsertAndCopy(std::int32_t first, std::int32_t last, TSheetAxis axis, const TSheetInfo& sheetInfo,
                                std::int32_t count, std::int32_t dest) {
  if (count <= 0 || last < first) {
    return;
  }
  std::int32_t blockFirst = 0;
  (void)MakeRoomForCopies(first, last, axis, sheetInfo, count, dest, blockFirst);
  // Uses the shifted block's bounds so that the copies are taken from where the block now lies.
  m_ranges.CopyBlock(axis, blockFirst, blockFirst + (last - first), dest, count);
}

void TRangeEntry::DeleteRowsOrCols(std::int32_t position, std::int32_t count, TSheetAxis axis,
                                   const TSheetInfo& sheetInfo) {
  if (count <= 0) {
    return;
  }
  // Ranges wholly inside the deleted span are removed before the remaining ones move back by
  // Count.
  m_ranges.DeleteVanishing(axis, position, count);
  if (axis == TSheetAxis::Rows) {
    ArrangeInsert(position, -count, 0, 0, sheetInfo);
  } else {
    ArrangeInsert(0, 0, position, -count, sheetInfo);
  }
}

} // namespace foliant
