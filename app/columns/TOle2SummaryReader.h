#pragma once
// The summary property streams of OLE documents (.doc, .xls, .ppt, ...), read through the
// workbook engine's compound-file reader.

#include "platform/props/IOleSummaryReader.h"

namespace foliant {

class TOle2SummaryReader : public IOleSummaryReader {
public:
  // Property set streams are small; anything larger is taken as damage.
  static constexpr std::uint64_t kMaxStreamBytes = 1 << 20;

  bool readSummaryStreams(const std::string& path, std::string& summary,
                          std::string& documentSummary) const override;
};

} // namespace foliant
