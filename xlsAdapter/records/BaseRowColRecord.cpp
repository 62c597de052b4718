/*
 * Reads and writes the row and column words at offsets 0 and 2. The constructors first check that
 * the data is long enough to hold them. Insert and copy adjustments rewrite these words in place.
 * The cell base adds the XF word, has no value and never joins a run, so its run hooks only write
 * the record normally.
 */
#include "xlsAdapter/records/BaseRowColRecord.h"

#include "xlsAdapter/records/SheetInfo.h"

namespace foliant {

TBaseRowColRecord::TBaseRowColRecord(std::uint16_t id, TRecordData data) : TBaseRecord(id, std::move(data)) {
  RequireDataSize(4);
}

void TBaseRowColRecord::AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos,
                                        std::int32_t colCount, const TSheetInfo& sheetInfo) {
  RequireDataSize(4);
  // Records move only when InsSheet is non-negative and equal to FormulaSheet.
  if (sheetInfo.InsSheet < 0 || sheetInfo.InsSheet != sheetInfo.FormulaSheet) {
    return;
  }
  // Both moves are checked before either is stored, so a failure leaves the record as it was.
  std::uint16_t row = GetRow();
  std::uint16_t column = GetColumn();
  // A record at or after the position moves and one before it stays. With rowPos 5, row 4 is kept
  // and row 5 goes through IncMax.
  if (row >= rowPos) {
    IncMax(row, rowCount, kMaxRow);
  }
  if (column >= colPos) {
    IncMax(column, colCount, kMaxColumn);
  }
  SetRow(row);
  SetColumn(column);
}

void TBaseRowColRecord::AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset) {
  RequireDataSize(4);
  // The cast keeps the sum to 16 bits. For example, column 10 with colOffset -3 becomes column 7.
  SetRow(static_cast<std::uint16_t>(GetRow() + rowOffset));
  SetColumn(static_cast<std::uint16_t>(GetColumn() + colOffset));
}

// Fix is ignored here and the record's own size is returned.
std::int64_t TBaseRowColRecord::FixTotalSize(bool) { return TotalSize(); }

TCellRecord::TCellRecord(std::uint16_t id, TRecordData data) : TBaseRowColRecord(id, std::move(data)) {
  RequireDataSize(6);
}

TXlsValue TCellRecord::GetValue() const { return {}; }

void TCellRecord::SetValue(const TXlsValue&) {}

bool TCellRecord::JoinsWithNext(const TCellRecord*, std::int32_t) const { return false; }

// Because the base never joins, this is reached only as a plain write, and runSize is unused. The
// middle and end hooks write nothing.
void TCellRecord::SaveAsRunStart(TXlsByteSink& stream, std::uint16_t) { TBaseRecord::SaveToStream(stream); }

void TCellRecord::SaveAsRunMiddle(TXlsByteSink&) {}

void TCellRecord::SaveAsRunEnd(TXlsByteSink&) {}

} // namespace foliant
