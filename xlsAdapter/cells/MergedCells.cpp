/*
 * Keeps the merged areas of a sheet: loading appends the ranges of a record joined with its
 * continuations, cloning copies each range into a fresh entry, and deleting rows or columns then
 * drops the areas left as a single cell.
 */
#include "xlsAdapter/cells/MergedCells.h"

#include "xlsAdapter/cells/RangeRecords.h"
#include "xlsAdapter/records/BaseRecord.h"

namespace foliant {

std::unique_ptr<TRangeEntry> TMergedCells::Clone() const {
  auto copy = std::make_unique<TMergedCells>();
  for (const auto& range : Ranges().Values()) {
    copy->Ranges().Add(range);
  }
  return copy;
}

void TMergedCells::LoadFromRecord(const TBaseRecord& record) {
  Ranges().LoadFromData(JoinedRecordData(record), 0, record.Id());
}

std::uint16_t TMergedCells::RecordId() const { return kMergedCellsRecordId; }

void TMergedCells::DeleteRowsOrCols(std::int32_t position, std::int32_t count, TSheetAxis axis,
                                    const TSheetInfo& sheetInfo) {
  TRangeEntry::DeleteRowsOrCols(position, count, axis, sheetInfo);
  TRangeValuesList& ranges = Ranges();
  // Walks from the end so that deleting index i never shifts an entry that is still to be checked.
  for (std::size_t i = ranges.Count(); i-- > 0;) {
    if (ranges[i].R1 == ranges[i].R2 && ranges[i].C1 == ranges[i].C2) {
      ranges.Delete(i);
    }
  }
}

} // namespace foliant
