#pragma once
// Names of TrueType faces as PDF fonts refer to them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace foliant::pdffont {

// The PostScript name (name id 6) of an sfnt 'name' table, taken from a Windows Unicode
// BMP record (platform 3, encoding 1) or, without one, a Macintosh Roman record (1, 0);
// characters outside the printable ASCII range (32..126) are dropped. Empty when the table
// is damaged or has no such record.
std::string PostScriptNameFromNameTable(std::span<const std::uint8_t> table);

// The family name without blanks and characters outside 33..126.
std::string CompactAsciiName(std::string_view family);

// ASCII letters compared without case (face and family names).
bool EqualsAsciiNoCase(std::string_view a, std::string_view b);
int CompareAsciiNoCase(std::string_view a, std::string_view b);

// A six-letter subset tag ("ABCDEF") derived from `seed`, for the names of subset fonts.
std::string SubsetTag(std::uint64_t seed);

} // namespace foliant::pdffont
