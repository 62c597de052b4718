#pragma once
// The column information of a sheet: one entry per column (0-255, and 256, which a COLINFO
// may name as its last column), expanded from the COLINFO records when a sheet is read so
// that one column can change alone, and joined into runs of equal columns again when it is
// written.
//
// The entries sit in a table indexed by column, so they are always in column order and a
// column is found directly. Entries pushed beyond column 256 are dropped: no record can
// name them.

#include "xlsAdapter/base/XlsCellRange.h"
#include "xlsAdapter/cells/ColInfo.h"

#include <array>
#include <cstdint>
#include <optional>

namespace foliant {

class TColInfoRecord;
class TXlsByteSink;
struct TSheetInfo;

class TColInfoList {
public:
  static constexpr std::int32_t kLastEntryColumn = 256;

  // One entry for every column of the record (a last column above 256 counts as 256);
  // a column named by an earlier record takes the later record's settings.
  void LoadFromRecord(const TColInfoRecord& record);
  void CopyFrom(const TColInfoList& other);
  void Clear();

  // The entry of Column, or nothing.
  [[nodiscard]] const TColInfo* Find(std::int32_t column) const;
  [[nodiscard]] TColInfo* Find(std::int32_t column);
  // Sets (adds or replaces) the entry of Info.Column; columns outside 0-256 are ignored.
  void Set(const TColInfo& info);
  void Delete(std::int32_t column);
  [[nodiscard]] std::size_t Count() const { return m_count; }

  // COLINFO records for runs of equal adjacent columns (a run starting past column 255 is
  // not written); 16 bytes each.
  void SaveToStream(TXlsByteSink& stream) const;
  void SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range) const;
  [[nodiscard]] std::int64_t TotalSize() const;
  [[nodiscard]] std::int64_t TotalRangeSize(const TXlsCellRange& range) const;
  [[nodiscard]] int MaxOutlineLevel() const;

  // Columns inserted at Column in this sheet (InsSheet equal to FormulaSheet): entries at
  // or after it move right by Count. Deletions (Count below 1) do not reach the entries
  // here; DeleteCols does.
  void ArrangeInsertCols(std::int32_t column, std::int32_t count, const TSheetInfo& sheetInfo);
  // Count copies of the entries of columns First .. Last, placed one block after another
  // from Dest on. The entries are read where ArrangeInsertCols put them when the block
  // lay at or after Dest.
  void InsertAndCopyCols(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count);
  // The entries of the deleted columns go; those after them move left.
  void DeleteCols(std::int32_t first, std::int32_t count);

private:
  static constexpr std::size_t kSlots = kLastEntryColumn + 1;
  // Writes (when Stream is given) and sizes the runs of columns Left .. Right.
  std::int64_t WalkRuns(TXlsByteSink* stream, std::int32_t left, std::int32_t right) const;
  void Put(std::size_t column, std::optional<TColInfo> entry);

  std::array<std::optional<TColInfo>, kSlots> m_entries{};
  std::size_t m_count = 0;
};

} // namespace foliant
