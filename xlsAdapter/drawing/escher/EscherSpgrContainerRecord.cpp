/*
 * Implements shape group containers. The first one created for a drawing cache becomes that
 * cache's patriarch, and later groups leave the patriarch as it is. Freeing a group frees its
 * children first and then clears the patriarch slot only when it points at this group. CreateNew
 * makes an empty group with the container version bits set.
 */
#include "xlsAdapter/drawing/escher/EscherSpgrContainerRecord.h"

#include "xlsAdapter/drawing/escher/EscherCaches.h"

namespace foliant {

TEscherSpgrContainerRecord::TEscherSpgrContainerRecord(const TEscherRecordHeader& header,
                                                       TEscherDwgGroupCache* groupCache, TEscherDwgCache* dwgCache,
                                                       TEscherContainerRecord* parent)
    : TEscherRecordWithCopy(header, groupCache, dwgCache, parent) {
  // An existing patriarch is kept, so nested groups inside it never replace it.
  if (dwgCache != nullptr && dwgCache->Patriarch == nullptr) {
    dwgCache->Patriarch = this;
  }
}

TEscherSpgrContainerRecord::~TEscherSpgrContainerRecord() {
  // Children are freed while the cache still names this group as patriarch.
  ClearChildren();
  if (DwgCache() != nullptr && DwgCache()->Patriarch == this) {
    DwgCache()->Patriarch = nullptr;
  }
}

std::unique_ptr<TEscherSpgrContainerRecord> TEscherSpgrContainerRecord::CreateNew(TEscherDwgGroupCache* groupCache,
                                                                                  TEscherDwgCache* dwgCache,
                                                                                  TEscherContainerRecord* parent) {
  return std::make_unique<TEscherSpgrContainerRecord>(TEscherRecordHeader{0x000F, EscherType::SpgrContainer, 0},
                                                      groupCache, dwgCache, parent);
}

} // namespace foliant
