#include "rtf/TRTFEngine.h"

#include "platform/os/AtomicFile.h"

#include <ostream>

namespace foliant {
namespace {

constexpr std::string_view kDocumentEnd = "\\par}";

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
  // Every character of the document is ASCII (text is escaped when written), so the bytes
  // are the same in any ANSI code page.
  try {
    AtomicFileWriter file(fileName);
    file.write(m_header.GetText());
    m_body.forEachChunk([&](std::string_view chunk) { file.write(chunk); });
    file.write(kDocumentEnd);
    file.write("\r\n");
    file.commit();
  } catch (const FileWriteError& error) {
    throw ERTFCannotCreate(fileName, error.what());
  }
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
