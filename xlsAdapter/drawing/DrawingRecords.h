#pragma once
// MSODRAWINGGROUP (0x00EB) and MSODRAWING (0x00EC): BIFF records that only carry the bytes
// of an Escher tree; they are consumed while the tree loads and written anew from it.

#include "xlsAdapter/globals/DrawingGroup.h"
#include "xlsAdapter/records/RecordWithClone.h"

#include <vector>

namespace foliant {

class TXlsEscherRecord : public TBaseRecord {
public:
  using TBaseRecord::TBaseRecord;
  // The data of the record and of its CONTINUE records as one run of bytes.
  [[nodiscard]] std::vector<std::uint8_t> JoinedData() const;
};

class TDrawingGroupRecord final : public TRecordWithClone<TDrawingGroupRecord, TXlsEscherRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

class TDrawingRecord final : public TRecordWithClone<TDrawingRecord, TXlsEscherRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

// The bytes of a record and its CONTINUE chain as one run.
[[nodiscard]] std::vector<std::uint8_t> JoinRecordData(const TBaseRecord& record);

} // namespace foliant
