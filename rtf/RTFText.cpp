#include "rtf/RTFText.h"

#include "platform/base/CodePages.h"

#include <cstdint>

namespace foliant {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Lower-case hex digits, high nibble first: byte 0xE9 gives \'e9.
void appendHexByte(std::string& out, unsigned byte) {
  out += "\\'";
  out += kHexDigits[(byte >> 4) & 0xF];
  out += kHexDigits[byte & 0xF];
}

} // namespace

void AppendRTFUnicodeUnit(std::string& out, char16_t unit) {
  out += "\\u";
  out += std::to_string(static_cast<std::int16_t>(unit));
  out += "\\'3f";
}

int Cp1252ByteOf(char32_t ch) { return codepage::unicodeToCp1252(ch); }

void AppendRTFCharacter(std::string& out, char32_t ch) {
  if (ch == '\\' || ch == '{' || ch == '}') {
    out += '\\';
    out += static_cast<char>(ch);
    return;
  }
  if (ch >= 0x20 && ch < 0x7F) {
    out += static_cast<char>(ch);
    return;
  }
  const int byte = Cp1252ByteOf(ch);
  if (byte >= 0) {
    appendHexByte(out, static_cast<unsigned>(byte));
  } else if (ch < 0x10000) {
    AppendRTFUnicodeUnit(out, static_cast<char16_t>(ch));
  } else {
    // Surrogate pair: U+1F600 gives v = 0xF600, high unit 0xD800 + 0x3D = 0xD83D and low unit
    // 0xDC00 + 0x200 = 0xDE00.
    const char32_t v = ch - 0x10000;
    AppendRTFUnicodeUnit(out, static_cast<char16_t>(0xD800 + (v >> 10)));
    AppendRTFUnicodeUnit(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
  }
}

void AppendRTFText(std::string& out, std::string_view text, LineBreaks lineBreaks) {
  out.reserve(out.size() + text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    // Plain ASCII is by far the common case: copy it without decoding.
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}') {
      out += c;
      ++pos;
      continue;
    }
    if (lineBreaks == LineBreaks::AsParagraphs && (c == '\r' || c == '\n' || c == '\t')) {
      if (c == '\t') {
        out += "\\tab ";
      } else if (c == '\n') {
        out += "\\line ";
      } else {
        // A CR and the LF right after it make a single paragraph break; a lone CR makes one too.
        out += "\\par ";
        if (pos + 1 < text.size() && text[pos + 1] == '\n')
          ++pos;
      }
      ++pos;
      continue;
    }
    // utf8::next moves pos past the decoded sequence, or past one byte when the input is
    // ill-formed.
    AppendRTFCharacter(out, utf8::next(text, pos, kRTFTextReplacement));
  }
}

namespace {

std::string mapAscii(std::string_view text, char from, char to) {
  std::string mapped(text);
  // Only the 26 letters starting at `from` are shifted; every other byte, non-ASCII included,
  // stays as it is.
  for (char& c : mapped)
    if (c >= from && c <= from + 25)
      c = static_cast<char>(c - from + to);
  return mapped;
}

} // namespace

std::string UpperCaseAscii(std::string_view text) { return mapAscii(text, 'a', 'A'); }
std::string LowerCaseAscii(std::string_view text) { return mapAscii(text, 'A', 'a'); }

std::string EscapeRTFText(std::string_view text, LineBreaks lineBreaks) {
  std::string out;
  AppendRTFText(out, text, lineBreaks);
  return out;
}

} // namespace foliant
