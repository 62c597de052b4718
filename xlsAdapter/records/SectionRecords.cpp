/*
 * Checks a BOF on construction: at least 4 bytes and the BIFF8 version word at offset 0.
 */
#include "xlsAdapter/records/SectionRecords.h"

#include "xlsAdapter/base/EExcelException.h"

namespace foliant {

TBOFRecord::TBOFRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  RequireDataSize(4);
  if (GetWord(0) != kBiff8Version) {
    RaiseXls(TXlsMessage::InvalidExcelVersion);
  }
}

} // namespace foliant
