#pragma once
// The split menu colours (0xF11E) of the drawing group: four colours.

#include "xlsAdapter/drawing/escher/EscherDataRecord.h"

namespace foliant {

class TEscherSplitMenuRecord final : public TEscherRecordWithCopy<TEscherSplitMenuRecord, TEscherDataRecord> {
public:
  using TEscherRecordWithCopy::TEscherRecordWithCopy;
  // Pre 0x0040 with the colours 0x0800000D, 0x0800000C, 0x08000017, 0x100000F7.
  [[nodiscard]] static std::unique_ptr<TEscherSplitMenuRecord> CreateNew(TEscherDwgGroupCache* groupCache,
                                                                         TEscherDwgCache* dwgCache,
                                                                         TEscherContainerRecord* parent);
};

} // namespace foliant
