#pragma once
// The two single-byte code pages the outputs meet: Windows code page 1252 (RTF and PDF
// WinAnsi text, the grid's OEM conversion) and DOS code page 437 (the OEM text of list files,
// names in ZIP files without the UTF-8 flag).

#include <cstdint>

namespace foliant::codepage {

// The character of a code page 1252 byte; the five bytes the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become `unassigned`.
[[nodiscard]] char16_t cp1252ToUnicode(std::uint8_t byte, char16_t unassigned);

// The code page 1252 byte of a character, or -1 when the code page has none (C1 controls
// included).
[[nodiscard]] int unicodeToCp1252(char32_t c);

[[nodiscard]] char16_t cp437ToUnicode(std::uint8_t byte);

// The code page 437 byte of a character, or -1 when the code page has none.
[[nodiscard]] int unicodeToCp437(char32_t c);

// iconv's name (as glibc knows it) of a Windows code page identifier that documents name,
// such as the code page of an OLE property set: 10000 is "MACINTOSH", 28591 "ISO-8859-1".
// Null for an identifier with no such name; 1200, 1201 and 65001 (UTF-16 and UTF-8) have
// names too, though their readers usually take them apart first.
[[nodiscard]] const char* iconvName(int codePage);

} // namespace foliant::codepage
