/*
 * Joins a record's bytes with its CONTINUE chain for the Escher records.
 */
#include "xlsAdapter/drawing/DrawingRecords.h"

namespace foliant {

std::vector<std::uint8_t> JoinRecordData(const TBaseRecord& record) {
  std::vector<std::uint8_t> bytes;
  // Reserving the total size without headers allocates the vector once for the whole chain.
  bytes.reserve(static_cast<std::size_t>(record.TotalSizeNoHeaders()));
  for (const TBaseRecord* part = &record; part != nullptr; part = part->Continue()) {
    bytes.insert(bytes.end(), part->Data().begin(), part->Data().end());
  }
  return bytes;
}

std::vector<std::uint8_t> TXlsEscherRecord::JoinedData() const { return JoinRecordData(*this); }

} // namespace foliant
