#pragma once
// Reads the two summary property streams of an OLE compound file. The compound-file
// reader of the workbook engine implements it; the documents provider only parses what it
// returns, so OLE documents give values as soon as a reader is plugged in.

#include <string>

namespace foliant {

class IOleSummaryReader {
public:
  virtual ~IOleSummaryReader() = default;
  // Opens `path` once and fills the raw bytes of "\005SummaryInformation" and
  // "\005DocumentSummaryInformation" (left empty when absent). False when the file is no
  // compound file or cannot be read; never throws.
  virtual bool readSummaryStreams(const std::string& path, std::string& summary,
                                  std::string& documentSummary) const = 0;
};

} // namespace foliant
