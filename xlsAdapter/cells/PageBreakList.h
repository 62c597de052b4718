#pragma once
// Manual page breaks of a sheet: HORIZONTALPAGEBREAKS (0x001B) holds breaks above rows,
// VERTICALPAGEBREAKS (0x001A) breaks left of columns. Each record: count (2), then count
// entries of 6 bytes (position, first, last). Breaks are kept sorted by position, one per
// position, and follow the rows or columns that move.

#include <cstdint>
#include <vector>

namespace foliant {

class TBaseRecord;
class TXlsByteSink;

// A break before Position (a row, or a column), spanning First .. Last of the other axis.
struct TPageBreak {
  std::uint16_t Position = 0;
  std::uint16_t First = 0;
  std::uint16_t Last = 0;
  friend bool operator==(const TPageBreak&, const TPageBreak&) = default;
};
using THPageBreak = TPageBreak;
using TVPageBreak = TPageBreak;

class TPageBreakList {
public:
  // More breaks than this are refused (the record's limit).
  static constexpr std::size_t kMaxBreaks = 1026;

  virtual ~TPageBreakList() = default;

  [[nodiscard]] std::size_t Count() const { return m_breaks.size(); }
  [[nodiscard]] const TPageBreak& Items(std::size_t index) const { return m_breaks.at(index); }
  // Adds a break at Position spanning the whole other axis; a position that has one
  // already keeps it. With 1,026 breaks present, raises "Too many manual Page breaks for
  // this sheet" and adds nothing.
  void AddBreak(std::uint16_t position);
  void DeleteBreak(std::uint16_t position);
  [[nodiscard]] bool HasBreak(std::uint16_t position) const;
  void Clear() { m_breaks.clear(); }
  void CopyFrom(const TPageBreakList& other) { m_breaks = other.m_breaks; }

  // Inserts every entry of a record whose position has none yet. A count running past the
  // data raises "Record with ID 0x%x is invalid", more breaks than the limit "Too many
  // manual Page breaks for this sheet"; nothing is added then.
  void LoadFromRecord(const TBaseRecord& record);
  // Nothing without breaks, else one record with all of them.
  void SaveToStream(TXlsByteSink& stream) const;
  [[nodiscard]] std::int64_t TotalSize() const;

  // Count rows (columns) inserted at Position: breaks at or after it move; one pushed past
  // the sheet raises "Too many entries for this kind of record (%d out of a maximum of
  // %d)" and nothing moves.
  void InsertRowsOrCols(std::int32_t position, std::int32_t count);
  // Breaks inside the deleted rows (columns) go, those after them move back.
  void DeleteRowsOrCols(std::int32_t position, std::int32_t count);

protected:
  TPageBreakList(std::uint16_t recordId, std::uint16_t lastOther, std::int64_t maxPosition)
      : m_recordId(recordId), m_lastOther(lastOther), m_maxPosition(maxPosition) {}

private:
  // The first break at or after Position.
  [[nodiscard]] std::vector<TPageBreak>::const_iterator LowerBound(std::uint16_t position) const;

  std::uint16_t m_recordId;
  std::uint16_t m_lastOther;
  std::int64_t m_maxPosition;
  std::vector<TPageBreak> m_breaks;
};

inline constexpr std::uint16_t kHPageBreaksRecordId = 0x001B;
inline constexpr std::uint16_t kVPageBreaksRecordId = 0x001A;

// Breaks above rows, spanning columns 0-255.
class THPageBreakList final : public TPageBreakList {
public:
  THPageBreakList() : TPageBreakList(kHPageBreaksRecordId, 255, 65535) {}
};

// Breaks left of columns, spanning rows 0-65535.
class TVPageBreakList final : public TPageBreakList {
public:
  TVPageBreakList() : TPageBreakList(kVPageBreaksRecordId, 65535, 255) {}
};

} // namespace foliant
