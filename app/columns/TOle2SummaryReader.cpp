/*
 * Reads the two summary property streams of a compound file into byte strings. readSummaryStreams
 * opens the file and calls readStream for each stream name; readStream copies a stream whole, or
 * gives empty bytes when the stream is absent or too large. An exception while opening or reading
 * empties both outputs and returns false.
 */
#include "app/columns/TOle2SummaryReader.h"

#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Source.h"

namespace foliant {
namespace {

std::string readStream(TOle2File& file, std::u16string_view name) {
  if (!file.FindStream(name)) return {};
  file.SelectStream(name);
  const std::uint64_t size = file.GetSize();
  // Anything over kMaxStreamBytes (1 << 20, 1048576 bytes) reads as absent, so the buffer below is
  // never sized from a larger stream.
  if (size > TOle2SummaryReader::kMaxStreamBytes) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  file.ReadData(bytes.data(), bytes.size());
  return bytes;
}

} // namespace

bool TOle2SummaryReader::readSummaryStreams(const std::string& path, std::string& summary,
                                            std::string& documentSummary) const {
  summary.clear();
  documentSummary.clear();
  try {
    const TOle2FileSource source{std::filesystem::path(path)};
    TOle2File file(source);
    summary = readStream(file, u"\u0005SummaryInformation");
    documentSummary = readStream(file, u"\u0005DocumentSummaryInformation");
    return true;
  } catch (const std::exception&) {
    // Not a compound file, or a damaged one: no document values.
    summary.clear();
    documentSummary.clear();
    return false;
  }
}

} // namespace foliant
