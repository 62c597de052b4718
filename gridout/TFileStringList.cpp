/*
 * Buffers text on its way to a file. Finished lines sit before m_lineStart and the current line
 * after it. Once the finished lines reach kFlushBytes (1 MiB) they are handed to the sink, which
 * returns a buffer to reuse, and the current line is carried over. Without a sink, everything
 * stays in memory for Text(). WriteTextFile runs the sequence: the existing lines when appending,
 * then fill, then Flush, then sink.commit.
 */
#include "gridout/TFileStringList.h"

#include "gridout/CellText.h"
#include "platform/base/Utf8.h"
#include "platform/os/OutsideFile.h"

#include <cstdint>

namespace foliant {
namespace {

constexpr std::size_t kFlushBytes = std::size_t{1} << 20;

// The whole list is held while the new one is added to it.
constexpr std::uint64_t kMaxAppendedBytes = std::uint64_t{2} << 30;

} // namespace

TFileStringList::TFileStringList(TTextFileSink& sink) : m_sink(&sink) { m_buffer.reserve(2 * kFlushBytes); }

void TFileStringList::WriteLn(std::string_view text) {
  m_buffer.append(text);
  m_buffer.append("\r\n");
  lineEnded();
}

void TFileStringList::AddLine(std::string_view line) {
  std::string whole(line);
  whole.append("\r\n");
  // Inserts before the current line, so a partly written line stays last.
  m_buffer.insert(m_lineStart, whole);
  m_lineStart += whole.size();
  if (m_sink && m_lineStart >= kFlushBytes)
    Flush();
}

void TFileStringList::lineEnded() {
  m_lineStart = m_buffer.size();
  if (m_sink && m_lineStart >= kFlushBytes)
    Flush();
}

void TFileStringList::AddLinesOfFile(const std::filesystem::path& file) {
  std::string_view text;
  // Reading is capped at kMaxAppendedBytes (2 GiB).
  const std::string bytes = readOutsideFile(file, kMaxAppendedBytes);
  text = bytes;
  if (text.starts_with("\xEF\xBB\xBF"))
    text.remove_prefix(3);
  while (!text.empty())
    AddLine(utf8::sanitized(TakeFirstLine(text, true)));
}

void TFileStringList::Flush() {
  // Without a sink, or with no finished line, there is nothing to hand on.
  if (!m_sink || m_lineStart == 0)
    return;
  // The finished lines go to the sink as they are; the current line moves to the buffer
  // the sink gives back.
  const std::string currentLine = m_buffer.substr(m_lineStart);
  m_buffer.resize(m_lineStart);
  m_buffer = m_sink->write(std::move(m_buffer));
  // The returned buffer is regrown to keep the usual headroom.
  if (m_buffer.capacity() < 2 * kFlushBytes)
    m_buffer.reserve(2 * kFlushBytes);
  m_buffer.append(currentLine);
  m_lineStart = 0;
}

void WriteTextFile(const std::filesystem::path& file, TTextFileEncoding encoding, bool append,
                   const std::function<void(TFileStringList&)>& fill) {
  TTextFileSink sink(file, encoding);
  TFileStringList lines(sink);
  std::error_code ec;
  // The error_code overload means a failed check counts as "no file" instead of throwing.
  if (append && std::filesystem::exists(file, ec))
    lines.AddLinesOfFile(file);
  fill(lines);
  lines.Flush();
  sink.commit();
}

} // namespace foliant
