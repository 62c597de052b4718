#pragma once
// Records that list cell ranges and are kept as read: MERGEDCELLS when it is not taken by
// the merged cells (0x00E5) and DVAL (0x01B2). The cell ranges of MERGEDCELLS and CONDFMT
// are held by TMergedCells and TCondFmt.

#include "xlsAdapter/records/RecordWithClone.h"

namespace foliant {

inline constexpr std::uint16_t kMergedCellsRecordId = 0x00E5;
inline constexpr std::uint16_t kCondFmtRecordId = 0x01B0;
inline constexpr std::uint16_t kCFRecordId = 0x01B1;
inline constexpr std::uint16_t kDValRecordId = 0x01B2;

class TRangeRecord : public TBaseRecord {
public:
  using TBaseRecord::TBaseRecord;
};

class TCellMergingRecord final : public TRecordWithClone<TCellMergingRecord, TRangeRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

class TDValRecord final : public TRecordWithClone<TDValRecord, TRangeRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

} // namespace foliant
