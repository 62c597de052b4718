#pragma once
// A shape group container (0xF003); the first one of a drawing is its patriarch, which
// holds every object of the sheet.

#include "xlsAdapter/drawing/escher/EscherContainerRecord.h"

namespace foliant {

class TEscherSpgrContainerRecord final
    : public TEscherRecordWithCopy<TEscherSpgrContainerRecord, TEscherContainerRecord> {
public:
  TEscherSpgrContainerRecord(const TEscherRecordHeader& header, TEscherDwgGroupCache* groupCache,
                             TEscherDwgCache* dwgCache, TEscherContainerRecord* parent);
  ~TEscherSpgrContainerRecord() override;

  [[nodiscard]] static std::unique_ptr<TEscherSpgrContainerRecord> CreateNew(TEscherDwgGroupCache* groupCache,
                                                                             TEscherDwgCache* dwgCache,
                                                                             TEscherContainerRecord* parent);
};

} // namespace foliant
