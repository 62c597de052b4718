/*
 * Builds empty shape containers with Pre 0x000F, meaning instance 0 and the container version 0xF,
 * ready for the Sp, OPT and anchor to link themselves in.
 */
#include "xlsAdapter/drawing/escher/EscherSpContainerRecord.h"

namespace foliant {

std::unique_ptr<TEscherSpContainerRecord> TEscherSpContainerRecord::CreateNew(TEscherDwgGroupCache* groupCache,
                                                                              TEscherDwgCache* dwgCache,
                                                                              TEscherContainerRecord* parent) {
  return std::make_unique<TEscherSpContainerRecord>(TEscherRecordHeader{0x000F, EscherType::SpContainer, 0},
                                                    groupCache, dwgCache, parent);
}

} // namespace foliant
