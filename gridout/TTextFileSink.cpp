#include "gridout/TTextFileSink.h"

#include "gridout/Utf8Text.h"

namespace foliant {

TTextFileSink::TTextFileSink(const std::filesystem::path& file, TTextFileEncoding encoding)
    : m_writer(file), m_encoding(encoding) {
  if (encoding == TTextFileEncoding::Utf8WithPreamble)
    m_writer.write("\xEF\xBB\xBF");
  else if (encoding == TTextFileEncoding::Utf16LEWithPreamble)
    m_writer.write("\xFF\xFE");
}

void TTextFileSink::write(std::string_view utf8) {
  switch (m_encoding) {
  case TTextFileEncoding::Utf8WithPreamble:
  case TTextFileEncoding::Utf8:
    m_writer.write(utf8);
    return;
  case TTextFileEncoding::Utf16LEWithPreamble:
    m_scratch.clear();
    appendUtf16LE(m_scratch, utf8);
    break;
  case TTextFileEncoding::Ascii:
    m_scratch.clear();
    while (!utf8.empty()) {
      const Utf8Step step = decodeUtf8(utf8);
      m_scratch.push_back(step.valid && step.codePoint < 0x80 ? static_cast<char>(step.codePoint) : '?');
      utf8.remove_prefix(step.length);
    }
    break;
  }
  m_writer.write(m_scratch);
}

} // namespace foliant
