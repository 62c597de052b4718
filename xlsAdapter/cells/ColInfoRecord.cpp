/*
 * Builds a COLINFO record, requiring at least ten data bytes for its five fields.
 */
#include "xlsAdapter/cells/ColInfoRecord.h"

namespace foliant {

TColInfoRecord::TColInfoRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  RequireDataSize(10);
}

} // namespace foliant
