#pragma once
// Conversions between the engines' UTF-8 text and the UTF-16 that metafiles, fonts, PDF text
// strings and the Unicode text files use. Characters above U+FFFF become surrogate pairs.

#include "platform/base/Utf8.h"

#include <string>
#include <string_view>

namespace foliant {

// What a surrogate that is not part of a pair reads as.
enum class LoneSurrogates {
  Replace, // U+FFFD
  Keep,    // its own value (font lookups then find no glyph for it)
};

// Ill-formed UTF-8 becomes U+FFFD as `policy` says.
[[nodiscard]] std::u16string utf8ToUtf16(std::string_view utf8,
                                         utf8::Replacement policy = utf8::Replacement::PerSubpart);

// The same into `out`, whose storage is reused.
void assignUtf16(std::u16string& out, std::string_view utf8, utf8::Replacement policy = utf8::Replacement::PerSubpart);

// Lone surrogates become U+FFFD.
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view utf16);

// Decodes the code point starting at `i` (< text.size()) and advances `i` past it (one
// unit, or two for a surrogate pair).
[[nodiscard]] char32_t nextCodePoint(std::u16string_view text, std::size_t& i,
                                     LoneSurrogates lone = LoneSurrogates::Replace);

// Appends one code point (at most U+10FFFF) as one unit or a surrogate pair.
void appendUtf16(std::u16string& out, char32_t codePoint);

// Appends UTF-8 `text` as UTF-16 little-endian bytes, ill-formed pieces as U+FFFD.
void appendUtf16LE(std::string& out, std::string_view utf8,
                   utf8::Replacement policy = utf8::Replacement::PerSubpart);

} // namespace foliant
