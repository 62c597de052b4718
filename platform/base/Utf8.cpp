/*
 * Decodes and checks UTF-8 by Unicode table 3-7. decodeSubpart is the one decoder, taking a
 * maximal subpart per step; decode cuts a failed step to one byte for PerByte. isValid and
 * appendSanitized pass ASCII bytes by without decoding. append encodes a code point back, and the
 * counting helpers look only at continuation bytes, so they assume well-formed text.
 */
#include "platform/base/Utf8.h"

#include <cstdint>
#include <cstring>

namespace foliant::utf8 {
namespace {

// The high bit of each of eight bytes; any set bit is a non-ASCII byte.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The allowed range of the second byte after a lead byte (Unicode table 3-7); the narrow
// ranges exclude overlong forms, surrogates and values above U+10FFFF.
bool secondByteFits(unsigned char lead, unsigned char second) {
  switch (lead) {
  // E0 needs A0 (lower is overlong), ED stops at 9F (higher is a surrogate), F0 needs 90
  // (overlong), F4 stops at 8F (past U+10FFFF).
  case 0xE0: return second >= 0xA0 && second <= 0xBF;
  case 0xED: return second >= 0x80 && second <= 0x9F;
  case 0xF0: return second >= 0x90 && second <= 0xBF;
  case 0xF4: return second >= 0x80 && second <= 0x8F;
  default: return isContinuation(second);
  }
}

// Decodes with one replacement per maximal subpart.
Step decodeSubpart(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const unsigned char lead = p[0];
  if (lead < 0x80)
    return {lead, 1, true};
  std::size_t need;
  char32_t cp;
  // C0, C1, F5 and above and stray continuation bytes start no sequence and are one replacement
  // each.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    cp = lead & 0x07;
  } else {
    return {kReplacement, 1, false};
  }
  for (std::size_t i = 1; i < need; ++i) {
    const bool fits = i < n && (i == 1 ? secondByteFits(lead, p[1]) : isContinuation(p[i]));
    // The length covers the lead and the bytes that fit so far: "\xE2\x82A" is one replacement of
    // two bytes, then "A".
    if (!fits)
      return {kReplacement, i, false};
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  return {cp, need, true};
}

} // namespace

Step decode(std::string_view text, Replacement policy) {
  Step step = decodeSubpart(text);
  // PerByte replaces the lead alone; the bytes after it are decoded again on their own.
  if (!step.valid && policy == Replacement::PerByte)
    step.length = 1;
  return step;
}

char32_t next(std::string_view text, std::size_t& pos, Replacement policy) {
  const Step step = decode(text.substr(pos), policy);
  pos += step.length;
  return step.codePoint;
}

bool isAscii(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  // memcpy reads eight bytes at any alignment.
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (word & kHighBits)
      return false;
  }
  for (; n > 0; ++p, --n)
    if (static_cast<unsigned char>(*p) & 0x80)
      return false;
  return true;
}

bool isValid(std::string_view text) {
  while (!text.empty()) {
    if (static_cast<unsigned char>(text.front()) < 0x80) {
      text.remove_prefix(1);
      continue;
    }
    const Step step = decodeSubpart(text);
    if (!step.valid)
      return false;
    text.remove_prefix(step.length);
  }
  return true;
}

void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    if (cp >= 0xD800 && cp <= 0xDFFF)
      cp = kReplacement;
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x110000) {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void appendSanitized(std::string& out, std::string_view text, Replacement policy) {
  while (!text.empty()) {
    // Copy the longest well-formed run in one piece.
    std::size_t run = 0;
    while (run < text.size()) {
      if (static_cast<unsigned char>(text[run]) < 0x80) {
        ++run;
        continue;
      }
      const Step step = decodeSubpart(text.substr(run));
      if (!step.valid)
        break;
      run += step.length;
    }
    out.append(text.data(), run);
    text.remove_prefix(run);
    if (!text.empty()) {
      out.append(kReplacementChar);
      // The length of the bad piece follows `policy`; with PerByte a two-byte subpart takes two
      // rounds and two replacements.
      text.remove_prefix(decode(text, policy).length);
    }
  }
}

std::vector<Char> decodeAll(std::string_view text, Replacement policy) {
  std::vector<Char> out;
  // A text holds at most one character per byte.
  out.reserve(text.size());
  forEachCodePoint(text, [&out](char32_t cp, std::size_t at, std::size_t) { out.push_back({cp, at}); }, policy);
  return out;
}

std::string sanitized(std::string_view text, Replacement policy) {
  std::string out;
  out.reserve(text.size());
  appendSanitized(out, text, policy);
  return out;
}

std::size_t codePointCount(std::string_view text) {
  // Most texts are ASCII, which a word at a time tells quickly.
  if (isAscii(text))
    return text.size();
  std::size_t n = 0;
  // A stray continuation byte in ill-formed text is not counted.
  for (unsigned char c : text)
    n += !isContinuation(c);
  return n;
}

std::string_view leadingCodePoints(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Stops at the lead of the code point after `count`, so no character is cut: count 1 on "é!"
    // gives "é".
    if (!isContinuation(static_cast<unsigned char>(text[i]))) {
      if (count == 0)
        break;
      --count;
    }
    ++i;
  }
  return text.substr(0, i);
}

} // namespace foliant::utf8
