#pragma once
// The merged areas of a sheet, written as MERGEDCELLS (0x00E5): count (2), then the ranges.

#include "xlsAdapter/cells/RangeEntry.h"

namespace foliant {

class TBaseRecord;

class TMergedCells final : public TRangeEntry {
public:
  TMergedCells() : TRangeEntry(0) {}
  [[nodiscard]] std::unique_ptr<TRangeEntry> Clone() const override;
  // Appends the ranges of a MERGEDCELLS record (with its CONTINUE records); a count that
  // runs past the data raises "Record with ID 0x%x is invalid".
  void LoadFromRecord(const TBaseRecord& record);

  // Besides the ranges that vanish, an area that would shrink to a single cell is no
  // longer merged.
  void DeleteRowsOrCols(std::int32_t position, std::int32_t count, TSheetAxis axis,
                        const TSheetInfo& sheetInfo) override;

protected:
  [[nodiscard]] std::uint16_t RecordId() const override;
  void WriteOtherData(TXlsByteSink&) const override {}
};

} // namespace foliant
