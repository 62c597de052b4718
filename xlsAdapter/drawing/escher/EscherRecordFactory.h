#pragma once
// The record object for an Escher header read from a file: containers by their type,
// atoms by theirs; types the engine does not interpret are kept as plain records.

#include "xlsAdapter/drawing/escher/EscherRecord.h"

namespace foliant {

[[nodiscard]] std::unique_ptr<TEscherRecord> CreateEscherRecord(const TEscherRecordHeader& header,
                                                                 TEscherDwgGroupCache* groupCache,
                                                                 TEscherDwgCache* dwgCache,
                                                                 TEscherContainerRecord* parent);

} // namespace foliant
