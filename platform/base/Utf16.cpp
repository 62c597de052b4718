/*
 * Converts between UTF-8 and UTF-16. UTF-8 is decoded by utf8::next, and forEachUnit splits the
 * code points into surrogate pairs for both the u16string and the little-endian byte output;
 * UTF-16 is read by nextCodePoint and written back with utf8::append.
 */
#include "platform/base/Utf16.h"

#include <algorithm>

namespace foliant {
namespace {

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u < 0xDC00; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u < 0xE000; }

template <class AppendUnit>
void forEachUnit(std::string_view utf8, utf8::Replacement policy, AppendUnit unit) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      unit(c);
      ++i;
      continue;
    }
    const char32_t cp = utf8::next(utf8, i, policy);
    // U+1F600 minus 0x10000 is 0xF600, giving the pair 0xD83D, 0xDE00.
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
}

} // namespace

std::u16string utf8ToUtf16(std::string_view utf8, utf8::Replacement policy) {
  std::u16string out;
  assignUtf16(out, utf8, policy);
  return out;
}

void assignUtf16(std::u16string& out, std::string_view utf8, utf8::Replacement policy) {
  // The ASCII start (most names are ASCII throughout) is widened in one pass, without the
  // per-unit growth checks.
  std::size_t ascii = 0;
  while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80)
    ++ascii;
  // Resizing also drops whatever `out` held before.
  out.resize(ascii);
  std::copy(utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(ascii), out.begin());
  if (ascii == utf8.size())
    return;
  // A UTF-8 text never has fewer bytes than its UTF-16 units, so its length is enough room.
  out.reserve(utf8.size());
  forEachUnit(utf8.substr(ascii), policy, [&out](char32_t u) { out.push_back(static_cast<char16_t>(u)); });
}

char32_t nextCodePoint(std::u16string_view text, std::size_t& i, LoneSurrogates lone) {
  const char16_t u = text[i++];
  // A high surrogate joins only a following low one; otherwise `i` advances by one unit.
  if (isHighSurrogate(u) && i < text.size() && isLowSurrogate(text[i]))
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i++] - 0xDC00);
  if (lone == LoneSurrogates::Replace && (isHighSurrogate(u) || isLowSurrogate(u)))
    return utf8::kReplacement;
  return u;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  std::size_t i = 0;
  while (i < utf16.size())
    utf8::append(out, nextCodePoint(utf16, i));
  return out;
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void appendUtf16LE(std::string& out, std::string_view utf8, utf8::Replacement policy) {
  forEachUnit(utf8, policy, [&out](char32_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  });
}

} // namespace foliant
