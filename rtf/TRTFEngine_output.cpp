#include "rtf/TRTFEngine.h"

#include "platform/os/AtomicFile.h"

#include <ostream>

namespace foliant {
namespace {

constexpr std::string_view kDocumentEnd = "\\par}";

// Writes a document through a temporary file: `fill` writes header and body, the document's
// end and CR LF follow. Every character of a document is ASCII (text is escaped when
// written), so the bytes are the same in any ANSI code page.
template <class Fill> void writeDocumentFile(const std::filesystem::path& fileName, Fill fill) {
  try {
    AtomicFileWriter file(fileName);
    fill(file);
    file.write(kDocumentEnd);
    file.write("\r\n");
    file.commit();
  } catch (const FileWriteError& error) {
    throw ERTFCannotCreate(fileName, error.what());
  }
}

} // namespace

ERTFCannotCreate::ERTFCannotCreate(const std::filesystem::path& path, const std::string& reason)
    : std::runtime_error("Cannot Create " + path.string() + " (" + reason + ")") {}

std::string TRTFEngine::GetDocument() const {
  std::string document = m_header.GetText();
  document.reserve(document.size() + m_body.size() + kDocumentEnd.size());
  m_body.forEachChunk([&](std::string_view chunk) { document += chunk; });
  document += kDocumentEnd;
  return document;
}

void TRTFEngine::SaveToFile(const std::filesystem::path& fileName) const {
  writeDocumentFile(fileName, [&](AtomicFileWriter& file) {
    file.write(m_header.GetText());
    m_body.forEachChunk([&](std::string_view chunk) { file.write(chunk); });
  });
}

void TRTFEngine::WriteFile(const std::filesystem::path& fileName, const Writer& write) {
  TRTFEngine tables;
  tables.m_body.discard();
  write(tables, Run::Tables);
  writeDocumentFile(fileName, [&](AtomicFileWriter& file) {
    TRTFEngine engine;
    engine.m_header = tables.m_header;
    const std::string header = engine.m_header.GetText();
    file.write(header);
    engine.m_body.streamTo([&file](std::string_view chunk) { file.write(chunk); });
    write(engine, Run::Document);
    engine.m_body.flush();
    // A font or colour the first run did not meet would be missing from the header.
    if (engine.m_header.GetText() != header)
      throw FileWriteError(fileName, "the document's fonts or colours changed while it was written");
  });
}

void TRTFEngine::SaveToStream(std::ostream* stream) const {
  if (stream == nullptr)
    return;
  *stream << m_header.GetText();
  m_body.forEachChunk([&](std::string_view chunk) { stream->write(chunk.data(), static_cast<std::streamsize>(chunk.size())); });
  *stream << kDocumentEnd;
}

void TRTFEngine::GetParts(std::string& body, std::string& fontTable, std::string& colorTable) const {
  body = m_body.str();
  fontTable = m_header.FontTable().GetText();
  colorTable = m_header.ColorTable().GetText();
}

} // namespace foliant
