#pragma once
// Character encodings the PDF writer needs beyond UTF-16 (platform/base/Utf16.h): the
// WinAnsi (code page 1252) encoding of simple fonts, and the test whether a character reads
// the same in PDFDocEncoding as in code page 1252 (PDF Reference 1.7, appendix D).

#include <cstdint>
#include <string>
#include <string_view>

namespace foliant::pdftext {

// The code page 1252 byte of a character, or -1 when the code page has none
// (C1 controls and the five unassigned codes included).
// WinAnsiCode of a character from U+0080 on.
int WinAnsiCodeAbove7F(char16_t c);
// ASCII, most of any text, is answered inline.
inline int WinAnsiCode(char16_t c) { return c < 0x80 ? c : WinAnsiCodeAbove7F(c); }
// The character of a code page 1252 byte (U+FFFD for the five unassigned codes).
char16_t WinAnsiToUnicode(std::uint8_t code);

// True when the character has a PDFDocEncoding byte equal to its code page 1252 byte,
// so that a literal string of code page 1252 bytes reads back as the same text. The two
// encodings differ at 0x7F-0xA0 and 0xAD, and below 0x20 except tab, line feed and return.
bool ReadsSameInPdfDocEncoding(char16_t c);

} // namespace foliant::pdftext
