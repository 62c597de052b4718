#pragma once
// Conversions between the engines' UTF-8 text and the UTF-16 that metafiles and fonts use.
// Malformed UTF-8 becomes U+FFFD per bad byte; lone surrogates become U+FFFD.

#include <string>
#include <string_view>

namespace foliant {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// Decodes the code point starting at `i` and advances `i` past it (one or two units).
char32_t nextCodePoint(std::u16string_view text, std::size_t& i);

} // namespace foliant
