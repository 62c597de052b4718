/*
 * Registers the sheet store's record classes with the record factory, one class per record id:
 * ROW, DIMENSIONS, COLINFO, TCellMergingRecord for MERGEDCELLS, TCFRecord and TDValRecord.
 */
#include "xlsAdapter/cells/SheetStoreRecords.h"

#include "xlsAdapter/cells/CFRecord.h"
#include "xlsAdapter/cells/ColInfoRecord.h"
#include "xlsAdapter/cells/DimensionsRecord.h"
#include "xlsAdapter/cells/RangeRecords.h"
#include "xlsAdapter/cells/RowRecord.h"
#include "xlsAdapter/records/RecordFactory.h"

namespace foliant {

void RegisterSheetStoreRecords(TRecordFactory& factory) {
  factory.Register<TRowRecord>(kRowRecordId);
  factory.Register<TDimensionsRecord>(kDimensionsRecordId);
  factory.Register<TColInfoRecord>(kColInfoRecordId);
  factory.Register<TCellMergingRecord>(kMergedCellsRecordId);
  factory.Register<TCFRecord>(kCFRecordId);
  factory.Register<TDValRecord>(kDValRecordId);
}

} // namespace foliant
