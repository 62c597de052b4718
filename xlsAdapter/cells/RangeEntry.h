#pragma once
// One range record group of a sheet (the merged areas of a MERGEDCELLS, or one conditional
// format): its ranges, written back split into records of at most 513 ranges, and moved
// when rows or columns of the sheet change.

#include "xlsAdapter/cells/RangeValuesList.h"

#include <cstdint>
#include <memory>

namespace foliant {

class TXlsByteSink;
struct TSheetInfo;

class TRangeEntry {
public:
  static constexpr std::size_t kMaxRangesPerRecord = 513;

  virtual ~TRangeEntry() = default;
  TRangeEntry(const TRangeEntry&) = delete;
  TRangeEntry& operator=(const TRangeEntry&) = delete;

  // A new entry of the same kind with copies of the ranges (and of what else it holds).
  [[nodiscard]] virtual std::unique_ptr<TRangeEntry> Clone() const = 0;

  [[nodiscard]] TRangeValuesList& Ranges() { return m_ranges; }
  [[nodiscard]] const TRangeValuesList& Ranges() const { return m_ranges; }

  // Nothing for an entry without ranges; otherwise one record for each 513 ranges.
  void SaveToStream(TXlsByteSink& stream) const;
  // Only the ranges that lie wholly inside Range.
  void SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range) const;
  [[nodiscard]] std::int64_t TotalSize() const;
  [[nodiscard]] std::int64_t TotalRangeSize(const TXlsCellRange& range) const;

  // Rows from RowPos and columns from ColPos move by the counts (positive: inserted,
  // negative: deleted), their ends kept inside the sheet.
  virtual void ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                             const TSheetInfo& sheetInfo);
  // Count copies of the rows (columns) First .. Last placed from Dest on: the ranges make
  // room as for an insertion, then each range lying wholly in the block is copied onto
  // every copy of the block.
  virtual void InsertAndCopy(std::int32_t first, std::int32_t last, TSheetAxis axis, const TSheetInfo& sheetInfo,
                             std::int32_t count, std::int32_t dest);
  // Count rows (columns) from Position are deleted: ranges wholly inside go, the others
  // shrink or move.
  virtual void DeleteRowsOrCols(std::int32_t position, std::int32_t count, TSheetAxis axis,
                                const TSheetInfo& sheetInfo);

protected:
  TRangeEntry(std::size_t otherDataSize) : m_ranges(otherDataSize, kMaxRangesPerRecord) {}

  [[nodiscard]] virtual std::uint16_t RecordId() const = 0;
  // The bytes before the count of each record (OtherDataSize of them).
  virtual void WriteOtherData(TXlsByteSink& stream) const = 0;
  // What follows each record (the CF records of a conditional format) and its size.
  virtual void WriteAfterRecord(TXlsByteSink& stream) const {}
  [[nodiscard]] virtual std::int64_t SizeAfterRecord() const { return 0; }

  // Moves every range and returns the (LastBlock - First + 1) x Count rows (columns)
  // InsertAndCopy inserts; the block's first row (column) after the move is in BlockFirst.
  std::int32_t MakeRoomForCopies(std::int32_t first, std::int32_t last, TSheetAxis axis, const TSheetInfo& sheetInfo,
                                 std::int32_t count, std::int32_t dest, std::int32_t& blockFirst);

private:
  // Writes (when Stream is given) and sizes the records for the ranges.
  std::int64_t WriteRecords(TXlsByteSink* stream, const std::vector<TRangeValue>& ranges) const;

  TRangeValuesList m_ranges;
};

} // namespace foliant
