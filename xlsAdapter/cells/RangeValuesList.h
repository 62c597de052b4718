#pragma once
// The cell ranges of a range record (MERGEDCELLS, CONDFMT) as plain values, with the moves
// they make when rows or columns of the sheet are inserted, deleted or copied.

#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/base/XlsCellRange.h"

#include <cstdint>
#include <span>
#include <vector>

namespace foliant {

class TXlsByteSink;

// A range as the records hold it: first row, last row, first column, last column.
struct TRangeValue {
  std::uint16_t R1 = 0;
  std::uint16_t R2 = 0;
  std::uint16_t C1 = 0;
  std::uint16_t C2 = 0;
  friend bool operator==(const TRangeValue&, const TRangeValue&) = default;

  [[nodiscard]] bool Contains(std::int64_t row, std::int64_t column) const {
    return row >= R1 && row <= R2 && column >= C1 && column <= C2;
  }
  [[nodiscard]] bool Overlaps(const TRangeValue& other) const {
    return R1 <= other.R2 && other.R1 <= R2 && C1 <= other.C2 && other.C1 <= C2;
  }
  [[nodiscard]] bool Inside(const TXlsCellRange& range) const {
    return R1 >= range.Top && R2 <= range.Bottom && C1 >= range.Left && C2 <= range.Right;
  }
  [[nodiscard]] TXlsCellRange ToCellRange() const { return {C1, R1, C2, R2}; }
};

// Which way a change of the sheet runs.
enum class TSheetAxis : std::uint8_t { Rows, Columns };

class TRangeValuesList {
public:
  // Each record holds OtherDataSize bytes before its count and ranges, and at most
  // MaxPerRecord ranges.
  TRangeValuesList(std::size_t otherDataSize, std::size_t maxPerRecord)
      : m_otherDataSize(otherDataSize), m_maxPerRecord(maxPerRecord) {}

  [[nodiscard]] std::size_t Count() const { return m_ranges.size(); }
  [[nodiscard]] const TRangeValue& operator[](std::size_t index) const { return m_ranges.at(index); }
  [[nodiscard]] TRangeValue& operator[](std::size_t index) { return m_ranges.at(index); }
  [[nodiscard]] const std::vector<TRangeValue>& Values() const { return m_ranges; }
  void Add(const TRangeValue& range) { m_ranges.push_back(range); }
  void Delete(std::size_t index) { m_ranges.erase(m_ranges.begin() + static_cast<std::ptrdiff_t>(index)); }
  void Clear() { m_ranges.clear(); }
  [[nodiscard]] std::size_t OtherDataSize() const { return m_otherDataSize; }
  [[nodiscard]] std::size_t MaxPerRecord() const { return m_maxPerRecord; }

  // Appends the count (2 bytes at Offset) and the ranges after it; data too short for
  // them raises "Record with ID 0x%x is invalid" with RecordId and nothing is added.
  void LoadFromData(std::span<const std::uint8_t> data, std::size_t offset, std::uint16_t recordId);

  // The ranges a save writes: all of them, or those inside Range.
  [[nodiscard]] std::vector<TRangeValue> Selected(const TXlsCellRange* range) const;

  // Rows (or columns) from Position on move by Count, each end kept between Position (or
  // the range's new start) and the sheet's last row (column).
  void ArrangeInsert(TSheetAxis axis, std::int32_t position, std::int32_t count);
  // Before Count rows (columns) from Position are deleted: the ranges that lie wholly in
  // them go.
  void DeleteVanishing(TSheetAxis axis, std::int32_t position, std::int32_t count);
  // Count copies of every range lying wholly in the block First .. Last (rows or columns,
  // after the move that made room), one on each copy of the block from Dest on. A copy
  // beyond the sheet raises "Too many entries..." and nothing is added.
  void CopyBlock(TSheetAxis axis, std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count);

  // Moves one range the way ArrangeInsert moves every range.
  static void MoveRange(TRangeValue& range, TSheetAxis axis, std::int32_t position, std::int32_t count);

private:
  std::size_t m_otherDataSize;
  std::size_t m_maxPerRecord;
  std::vector<TRangeValue> m_ranges;
};

// The data of a record with its CONTINUE records, as one buffer.
[[nodiscard]] TRecordData JoinedRecordData(const class TBaseRecord& record);

} // namespace foliant
