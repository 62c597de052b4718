/*
 * Ties each drawing and chart record class to its BIFF id in the record factory, so the factory
 * creates these types when those ids are read.
 */
#include "xlsAdapter/drawing/DrawingRecordClasses.h"

#include "xlsAdapter/drawing/DrawingRecords.h"
#include "xlsAdapter/drawing/chart/ChartRecords.h"
#include "xlsAdapter/drawing/notes/NoteRecord.h"
#include "xlsAdapter/records/RecordFactory.h"

namespace foliant {

void RegisterDrawingRecordClasses(TRecordFactory& factory) {
  factory.Register<TDrawingGroupRecord>(kDrawingGroupRecordId);
  factory.Register<TDrawingRecord>(kDrawingRecordId);
  factory.Register<TNoteRecord>(kNoteRecordId);
  factory.Register<TBeginRecord>(kChartBeginRecordId);
  factory.Register<TEndRecord>(kChartEndRecordId);
  factory.Register<TChartAIRecord>(kChartAIRecordId);
}

} // namespace foliant
