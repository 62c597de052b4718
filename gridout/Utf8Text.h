#pragma once
// UTF-8 helpers of the grid writers. Cell texts come from file names, which on Linux are
// bytes: a writer passes every text through appendSanitized so that its files are valid
// UTF-8, each ill-formed piece shown as U+FFFD (one per maximal subpart, the practice that
// the Unicode Standard recommends and that common decoders follow).

#include <cstddef>
#include <string>
#include <string_view>

namespace foliant::utf8 {

inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

// One step of decoding: the code point and the bytes it took. For an ill-formed sequence,
// valid is false and length is the length of its maximal subpart (at least 1).
struct Step {
  char32_t codePoint = 0;
  std::size_t length = 1;
  bool valid = true;
};

// Decodes the sequence at the start of `text` (which must not be empty).
Step decode(std::string_view text);

// True when no byte of `text` has its high bit set.
bool isAscii(std::string_view text);
bool isValid(std::string_view text);

void append(std::string& out, char32_t codePoint);
void appendSanitized(std::string& out, std::string_view text);
std::string sanitized(std::string_view text);

// Code points in a well-formed text (continuation bytes are not counted).
std::size_t codePointCount(std::string_view text);

// The prefix of `text` that holds at most `count` code points.
std::string_view leadingCodePoints(std::string_view text, std::size_t count);

// `text` as UTF-16 little-endian bytes; ill-formed pieces become U+FFFD.
void appendUtf16LE(std::string& out, std::string_view text);

} // namespace foliant::utf8
