/*
 * Decodes from an OBJ record its first sub-record id, and the object kind when that sub-record is
 * common object data; it also builds empty TXO records.
 */
#include "xlsAdapter/records/DrawingCompanionRecords.h"

namespace foliant {

TObjRecord::TObjRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  RequireDataSize(2);
  m_firstSubRecord = GetWord(0);
  if (m_firstSubRecord == 0x0015) {
    RequireDataSize(6);
    m_kind = GetWord(4);
  }
}

std::unique_ptr<TTXORecord> TTXORecord::CreateNew() {
  auto record = std::make_unique<TTXORecord>(kTxoRecordId, TRecordData(18, 0));
  record->SetWord(0, 0x0212);
  return record;
}

} // namespace foliant
