/*
 * Represents one conditional format: the ranges and header of a CONDFMT record plus the CF records
 * that follow it, owned in a list. Loading reads the ranges and header words from the record's
 * data and then pulls exactly the stated number of records from the stream. Saving writes the
 * header words, with the condition count taken from the list, and the CF records after the record.
 * Row and column edits move the ranges, the bounding box and every condition.
 */
#include "xlsAdapter/cells/CondFmt.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/cells/RangeRecords.h"
#include "xlsAdapter/records/BaseRowColRecord.h"
#include "xlsAdapter/records/RecordFactory.h"

#include <algorithm>

namespace foliant {

// A deep copy: ranges, flags, bounds and every condition.
std::unique_ptr<TRangeEntry> TCondFmt::Clone() const {
  auto copy = std::make_unique<TCondFmt>();
  for (const auto& range : Ranges().Values()) {
    copy->Ranges().Add(range);
  }
  copy->m_flags = m_flags;
  copy->m_bounds = m_bounds;
  copy->m_conditions.CopyFrom(&m_conditions);
  return copy;
}

void TCondFmt::LoadFromStream(const TBaseRecord& condFmt, TXlsByteSource& stream, TRecordHeader& header) {
  const TRecordData data = JoinedRecordData(condFmt);
  TRangeValuesList ranges(kOtherDataSize, kMaxRangesPerRecord);
  ranges.LoadFromData(data, kOtherDataSize, condFmt.Id());  // checks the fields before it too
  // Word offsets 0 .. 10 hold the condition count, the flags and the bounds in the order R1, R2,
  // C1, C2, matching WriteOtherData.
  const std::uint16_t conditionCount = GetWord(data, 0);
  m_flags = GetWord(data, 2);
  m_bounds = {GetWord(data, 4), GetWord(data, 6), GetWord(data, 8), GetWord(data, 10)};
  for (const auto& range : ranges.Values()) {
    Ranges().Add(range);
  }
  for (std::uint16_t i = 0; i < conditionCount; ++i) {
    std::unique_ptr<TBaseRecord> record = CreateRecordFromStream(stream, header);
    auto* condition = dynamic_cast<TCFRecord*>(record.get());
    // Any other record in place of a CF raises; release comes after the check, so until then the
    // record stays owned.
    if (condition == nullptr) {
      RaiseXls(TXlsMessage::InvalidConditionalFormat);
    }
    (void)record.release();
    m_conditions.Add(std::unique_ptr<TCFRecord>(condition));
  }
}

std::uint16_t TCondFmt::RecordId() const { return kCondFmtRecordId; }

void TCondFmt::WriteOtherData(TXlsByteSink& stream) const {
  // The count written comes from the list, so it agrees with the CF records WriteAfterRecord
  // writes.
  stream.WriteWord(static_cast<std::uint16_t>(m_conditions.Count()));
  stream.WriteWord(m_flags);
  stream.WriteWord(m_bounds.R1);
  stream.WriteWord(m_bounds.R2);
  stream.WriteWord(m_bounds.C1);
  stream.WriteWord(m_bounds.C2);
}

void TCondFmt::WriteAfterRecord(TXlsByteSink& stream) const { m_conditions.SaveToStream(stream); }

void TCondFmt::ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                             const TSheetInfo& sheetInfo) {
  TRangeEntry::ArrangeInsert(rowPos, rowCount, colPos, colCount, sheetInfo);
  // The bounds move on an axis only when that axis's count is nonzero.
  if (rowCount != 0) {
    TRangeValuesList::MoveRange(m_bounds, TSheetAxis::Rows, rowPos, rowCount);
  }
  if (colCount != 0) {
    TRangeValuesList::MoveRange(m_bounds, TSheetAxis::Columns, colPos, colCount);
  }
  for (std::size_t i = 0; i < m_conditions.Count(); ++i) {
    m_conditions.Items(i)->AdjustForInsert(rowPos, rowCount, colPos, colCount, sheetInfo);
  }
}

void TCondFmt::InsertAndCopy(std::int32_t first, std::int32_t last, TSheetAxis axis, const TSheetInfo& sheetInfo,
                             std::int32_t count, std::int32_t dest) {
  if (count <= 0 || last < first) {
    return;
  }
  std::int32_t blockFirst = 0;
  // MakeRoomForCopies returns the number of inserted rows or columns and sets blockFirst to where
  // the source block now lies.
  const std::int32_t inserted = MakeRoomForCopies(first, last, axis, sheetInfo, count, dest, blockFirst);
  // Only the ranges present before CopyBlock appends the copies are adjusted below.
  const std::size_t originals = Ranges().Count();
  Ranges().CopyBlock(axis, blockFirst, blockFirst + (last - first), dest, count);
  const bool rows = axis == TSheetAxis::Rows;
  for (std::size_t i = 0; i < originals; ++i) {
    TRangeValue& range = Ranges()[i];
    std::uint16_t& start = rows ? range.R1 : range.C1;
    std::uint16_t& end = rows ? range.R2 : range.C2;
    // A range ending just before dest is passed to IncMaxMin with inserted and the axis maximum,
    // to cover the copies; a range that started at dest and was pushed to dest + inserted is
    // pulled back to dest, so with dest 10 and inserted 4 a range 14 .. 20 becomes 10 .. 20.
    if (std::int64_t{end} == std::int64_t{dest} - 1) {
      IncMaxMin(end, inserted, rows ? kMaxRow : kMaxColumn, start);
    } else if (std::int64_t{start} == std::int64_t{dest} + inserted) {
      start = static_cast<std::uint16_t>(dest);
    }
  }
  GrowBounds();
}

// The bounds only widen, so they end up enclosing every range, copies included.
void TCondFmt::GrowBounds() {
  for (const auto& range : Ranges().Values()) {
    m_bounds.R1 = std::min(m_bounds.R1, range.R1);
    m_bounds.R2 = std::max(m_bounds.R2, range.R2);
    m_bounds.C1 = std::min(m_bounds.C1, range.C1);
    m_bounds.C2 = std::max(m_bounds.C2, range.C2);
  }
}

} // namespace foliant
