#pragma once
// One conditional format of a sheet: CONDFMT (0x01B0) with the number of its CF records
// (2), a flag word (2), the bounding range of all its ranges (8), count (2) and the ranges,
// followed by its CF records. The formulas of the CF records follow the rows and columns
// that move.

#include "xlsAdapter/cells/CFRecord.h"
#include "xlsAdapter/cells/RangeEntry.h"

namespace foliant {

class TBaseRecord;
class TXlsByteSource;
struct TRecordHeader;

class TCondFmt final : public TRangeEntry {
public:
  static constexpr std::size_t kOtherDataSize = 12;

  TCondFmt() : TRangeEntry(kOtherDataSize) {}
  [[nodiscard]] std::unique_ptr<TRangeEntry> Clone() const override;

  // Reads the CONDFMT record (with its CONTINUE records) and then, from the stream, as
  // many records as it announces, each of which must be a CF record ("Invalid conditional
  // format record" otherwise). Data too short for its fields raises "Record with ID 0x%x
  // is invalid".
  void LoadFromStream(const TBaseRecord& condFmt, TXlsByteSource& stream, TRecordHeader& header);

  [[nodiscard]] std::uint16_t Flags() const { return m_flags; }
  void SetFlags(std::uint16_t flags) { m_flags = flags; }
  [[nodiscard]] const TRangeValue& Bounds() const { return m_bounds; }
  void SetBounds(const TRangeValue& bounds) { m_bounds = bounds; }
  [[nodiscard]] TCFRecordList& Conditions() { return m_conditions; }
  [[nodiscard]] const TCFRecordList& Conditions() const { return m_conditions; }

  void ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                     const TSheetInfo& sheetInfo) override;
  // Besides the copies of the ranges in the block, ranges that end just before Dest or
  // start just after the copies grow over them; the bounding range covers all.
  void InsertAndCopy(std::int32_t first, std::int32_t last, TSheetAxis axis, const TSheetInfo& sheetInfo,
                     std::int32_t count, std::int32_t dest) override;

protected:
  [[nodiscard]] std::uint16_t RecordId() const override;
  void WriteOtherData(TXlsByteSink& stream) const override;
  // Every CONDFMT record written is followed by the CF records, so each one is complete.
  void WriteAfterRecord(TXlsByteSink& stream) const override;
  [[nodiscard]] std::int64_t SizeAfterRecord() const override { return m_conditions.TotalSize(); }

private:
  void GrowBounds();

  std::uint16_t m_flags = 0;
  TRangeValue m_bounds;
  // Written from a const save: records write themselves through a non-const interface.
  mutable TCFRecordList m_conditions;
};

} // namespace foliant
