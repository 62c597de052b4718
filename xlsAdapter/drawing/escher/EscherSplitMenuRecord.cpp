/*
 * Builds the default split menu colours record: a data record holding four 32-bit values appended
 * in order, 16 bytes in all.
 */
#include "xlsAdapter/drawing/escher/EscherSplitMenuRecord.h"

namespace foliant {

std::unique_ptr<TEscherSplitMenuRecord> TEscherSplitMenuRecord::CreateNew(TEscherDwgGroupCache* groupCache,
                                                                          TEscherDwgCache* dwgCache,
                                                                          TEscherContainerRecord* parent) {
  // Pre 0x0040 gives instance 4 (0x0040 >> 4), matching the four colours appended below, with
  // version 0.
  auto record = std::make_unique<TEscherSplitMenuRecord>(TEscherRecordHeader{0x0040, EscherType::SplitMenuColors, 0},
                                                         groupCache, dwgCache, parent);
  TRecordData data;
  for (const std::uint32_t colour : {0x0800000Du, 0x0800000Cu, 0x08000017u, 0x100000F7u}) {
    AppendCardinal(data, colour);
  }
  record->SetData(std::move(data));
  return record;
}

} // namespace foliant
