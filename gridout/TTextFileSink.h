#pragma once
// The file end of the text writers: well-formed UTF-8 in, the file's encoding out, through
// an atomic file writer (nothing replaces the target until commit()).

#include "platform/os/AtomicFile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace foliant {

enum class TTextFileEncoding : unsigned char {
  Utf8WithPreamble,    // EF BB BF, then UTF-8
  Utf16LEWithPreamble, // FF FE, then UTF-16 little-endian
  Utf8,                // UTF-8 without preamble (the system code page of Linux)
  Ascii,               // every character outside ASCII as "?"
};

class TTextFileSink {
public:
  TTextFileSink(const std::filesystem::path& file, TTextFileEncoding encoding);

  // Appends well-formed UTF-8 text (whole characters).
  void write(std::string_view utf8);
  // Moves the finished file into place; throws FileWriteError naming the path.
  void commit() { m_writer.commit(); }

  [[nodiscard]] const std::filesystem::path& target() const { return m_writer.target(); }

private:
  AtomicFileWriter m_writer;
  TTextFileEncoding m_encoding;
  std::string m_scratch;
};

} // namespace foliant
