#pragma once
// Character conversions the PDF writer needs: UTF-8 <-> UTF-16, the WinAnsi (code page
// 1252) encoding of simple fonts, and the test whether a character reads the same in
// PDFDocEncoding as in code page 1252 (PDF Reference 1.7, appendix D).

#include <cstdint>
#include <string>
#include <string_view>

namespace foliant::pdftext {

// Malformed UTF-8 sequences become U+FFFD; characters above U+FFFF become surrogate pairs.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// The code page 1252 byte of a character, or -1 when the code page has none
// (C1 controls and the five unassigned codes included).
int WinAnsiCode(char16_t c);
// The character of a code page 1252 byte (U+FFFD for the five unassigned codes).
char16_t WinAnsiToUnicode(std::uint8_t code);

// True when the character has a PDFDocEncoding byte equal to its code page 1252 byte,
// so that a literal string of code page 1252 bytes reads back as the same text. The two
// encodings differ at 0x7F-0xA0 and 0xAD, and below 0x20 except tab, line feed and return.
bool ReadsSameInPdfDocEncoding(char16_t c);

} // namespace foliant::pdftext
