#pragma once
// UTF-8 of the engines' text. File names on Linux are bytes, so text that reaches a writer
// may be ill-formed; these helpers decode it with a stated replacement policy, check it, and
// turn it into valid UTF-8 with U+FFFD REPLACEMENT CHARACTER where it is ill-formed.
//
// A well-formed sequence follows Unicode table 3-7: no overlong forms, no surrogates
// (U+D800-U+DFFF), nothing above U+10FFFF.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace foliant::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

// How many U+FFFD an ill-formed sequence becomes.
enum class Replacement {
  // One per maximal subpart: a lead byte with the continuation bytes that could still
  // complete it is one replacement, every other bad byte one more (the practice the Unicode
  // Standard recommends and common decoders follow: "\xE2\x82" is one U+FFFD).
  PerSubpart,
  // A sequence is taken whole or its first byte alone is one replacement, decoding going on
  // at the next byte ("\xE2\x82" is two U+FFFD).
  PerByte,
};

// One step of decoding: the code point and the bytes it took. For an ill-formed sequence,
// valid is false, codePoint is U+FFFD and length is what the policy replaces (at least 1).
struct Step {
  char32_t codePoint = 0;
  std::size_t length = 1;
  bool valid = true;
};

// Decodes the sequence at the start of `text` (which must not be empty).
[[nodiscard]] Step decode(std::string_view text, Replacement policy = Replacement::PerSubpart);

// Decodes the character at `pos` (< text.size()) and advances `pos` past it.
[[nodiscard]] char32_t next(std::string_view text, std::size_t& pos, Replacement policy = Replacement::PerSubpart);

// Calls visit(codePoint, byteOffset, byteLength) for each character of `text`, ill-formed
// pieces as U+FFFD.
template <class Visit>
void forEachCodePoint(std::string_view text, Visit visit, Replacement policy = Replacement::PerSubpart) {
  for (std::size_t at = 0; at < text.size();) {
    const Step step = decode(text.substr(at), policy);
    visit(step.codePoint, at, step.length);
    at += step.length;
  }
}

// One character of a text: its code point and the offset of its first byte.
struct Char {
  char32_t cp;
  std::size_t at;
};
// Every character of `text` in order, ill-formed pieces as U+FFFD.
[[nodiscard]] std::vector<Char> decodeAll(std::string_view text, Replacement policy = Replacement::PerSubpart);

// True when no byte of `text` has its high bit set.
[[nodiscard]] bool isAscii(std::string_view text);
[[nodiscard]] bool isValid(std::string_view text);

// Appends the UTF-8 form of a code point. A surrogate becomes U+FFFD (it has no UTF-8
// form); values above U+10FFFF are dropped.
void append(std::string& out, char32_t codePoint);

// Appends `text` as valid UTF-8, each ill-formed piece as U+FFFD.
void appendSanitized(std::string& out, std::string_view text, Replacement policy = Replacement::PerSubpart);
[[nodiscard]] std::string sanitized(std::string_view text, Replacement policy = Replacement::PerSubpart);

// Code points in a well-formed text (continuation bytes are not counted).
[[nodiscard]] std::size_t codePointCount(std::string_view text);

// The prefix of a well-formed `text` that holds at most `count` code points.
[[nodiscard]] std::string_view leadingCodePoints(std::string_view text, std::size_t count);

} // namespace foliant::utf8
