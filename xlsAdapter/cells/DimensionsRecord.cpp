/*
 * Builds and checks DIMENSIONS records: the constructor refuses data shorter than 14 bytes, and
 * Create fills a zeroed 14-byte buffer at offsets 0, 4, 8 and 10, so the reserved word at offset
 * 12 stays zero.
 */
#include "xlsAdapter/cells/DimensionsRecord.h"

namespace foliant {

TDimensionsRecord::TDimensionsRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  RequireDataSize(kDimensionsDataSize);
}

std::unique_ptr<TDimensionsRecord> TDimensionsRecord::Create(std::uint32_t firstRow, std::uint32_t lastRowPlus1,
                                                             std::uint16_t firstColumn, std::uint16_t lastColumnPlus1) {
  auto record = std::make_unique<TDimensionsRecord>(kDimensionsRecordId, TRecordData(kDimensionsDataSize, 0));
  record->SetCardinal(0, firstRow);
  record->SetCardinal(4, lastRowPlus1);
  record->SetWord(8, firstColumn);
  record->SetWord(10, lastColumnPlus1);
  return record;
}

} // namespace foliant
