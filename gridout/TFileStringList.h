#pragma once
// The line list that the text writers fill: text is written into a current line, and
// WriteLn ends it with CR LF. Kept in memory, or handed in large blocks of finished lines to
// a file sink, so a writer never holds a second copy of a big file.

#include "gridout/TTextFileSink.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace foliant {

class TFileStringList {
public:
  // Keeps every line in memory (Text()).
  TFileStringList() = default;
  // Hands finished lines to `sink` as they accumulate; call Flush() at the end.
  explicit TFileStringList(TTextFileSink& sink);
  TFileStringList(const TFileStringList&) = delete;
  TFileStringList& operator=(const TFileStringList&) = delete;

  // Appends to the current line. Texts must be well-formed UTF-8.
  void Write(std::string_view text) { m_buffer.append(text); }
  void Write(char c) { m_buffer.push_back(c); }
  void WriteSpaces(std::size_t count) { m_buffer.append(count, ' '); }
  // Appends `text` to the current line and ends it.
  void WriteLn(std::string_view text = {});
  // Adds a whole line before the current one.
  void AddLine(std::string_view line);
  // Adds the lines of a text file (a UTF-8 preamble is dropped, lines may end in CR LF, CR
  // or LF, bytes that are not UTF-8 become U+FFFD). Throws std::runtime_error naming the
  // file when it cannot be read.
  void AddLinesOfFile(const std::filesystem::path& file);

  // The buffer Write() appends to: finished lines not yet handed on, then the current line.
  // Writers may append to it directly, whole lines included (with their CR LF); blocks are
  // handed to the sink at the next WriteLn.
  [[nodiscard]] std::string& Buffer() { return m_buffer; }
  // In memory: every finished line, each ended by CR LF (the current line is left out).
  [[nodiscard]] std::string Text() const { return m_buffer.substr(0, m_lineStart); }
  // Hands every finished line to the sink.
  void Flush();

private:
  void lineEnded();

  TTextFileSink* m_sink = nullptr;
  std::string m_buffer;
  std::size_t m_lineStart = 0; // where the current line begins in m_buffer
};

// Writes a text file through `fill`, which adds its lines to the list: the lines of the
// existing file first when `append` (and the file exists). The file is replaced only when
// everything succeeded.
void WriteTextFile(const std::filesystem::path& file, TTextFileEncoding encoding, bool append,
                   const std::function<void(TFileStringList&)>& fill);

} // namespace foliant
