#pragma once
// Turning UTF-8 text into RTF text that any reader shows literally.
//
// The document declares code page 1252 and \uc1. ASCII letters pass through; "\", "{" and "}"
// get a backslash; characters that code page 1252 holds at 0x80 and above, and control
// characters, become \'hh of their code-page byte; every other character becomes \uN with N
// the signed 16-bit UTF-16 unit (two escapes for characters beyond the Basic Multilingual
// Plane), followed by its one fallback character "?" (\uc1) written as \'3f: some readers
// skip everything up to the next blank after a bare "?", losing the rest of a file name.
// Bytes that are not valid UTF-8 are taken as U+FFFD.

#include "platform/base/Utf8.h"

#include <string>
#include <string_view>

namespace foliant {

enum class LineBreaks {
  // Body text: a CR (with the LF of a CR LF pair) becomes "\par ", a lone LF "\line " and a
  // tab "\tab ", so a reader shows them as the breaks and tab they are.
  AsParagraphs,
  AsBytes, // tabs, CR and LF are escaped like any control character (names, field arguments)
};

// Appends `text` escaped to `out`.
void AppendRTFText(std::string& out, std::string_view text, LineBreaks lineBreaks = LineBreaks::AsParagraphs);
[[nodiscard]] std::string EscapeRTFText(std::string_view text, LineBreaks lineBreaks = LineBreaks::AsParagraphs);

// Appends \uN and its fallback for one UTF-16 unit.
void AppendRTFUnicodeUnit(std::string& out, char16_t unit);

// Appends one Unicode character escaped (never a line break conversion).
void AppendRTFCharacter(std::string& out, char32_t ch);

// The code page 1252 byte of a character, or -1 when the code page lacks it.
[[nodiscard]] int Cp1252ByteOf(char32_t ch);

// How RTF text reads ill-formed UTF-8: a sequence is taken whole or its first byte becomes
// U+FFFD, reading going on at the next byte.
inline constexpr utf8::Replacement kRTFTextReplacement = utf8::Replacement::PerByte;

// ASCII letter case (font names and HTML tags are compared this way; other bytes unchanged).
[[nodiscard]] std::string UpperCaseAscii(std::string_view text);
[[nodiscard]] std::string LowerCaseAscii(std::string_view text);

} // namespace foliant
