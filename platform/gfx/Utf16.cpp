/*
 * Converts between UTF-8 and UTF-16 and decodes UTF-16 one code point at a time. utf8ToUtf16
 * checks each lead byte and its continuation bytes, writing U+FFFD per bad byte, and utf16ToUtf8
 * walks the text with nextCodePoint and encodes each result with appendUtf8.
 */
#include "platform/gfx/Utf16.h"

namespace foliant {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// From U+10000 on a code point becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose top
// ten bits 0x3D give 0xD83D and low ten bits 0x200 give 0xDE00.
void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

} // namespace

std::u16string utf8ToUtf16(std::string_view s) {
  std::u16string out;
  // Each UTF-8 byte yields at most one UTF-16 unit (four bytes yield two), so this size is never
  // exceeded.
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    const std::size_t extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    char32_t cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : (c & 0x1F);
    bool ok = extra > 0 && extra < s.size() - i;
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out.push_back(static_cast<char16_t>(kReplacement));
      // Only the lead byte is skipped, so a truncated sequence such as E2 82 gives two U+FFFD, one
      // per byte.
      ++i;
      continue;
    }
    appendUtf16(out, cp);
    i += extra + 1;
  }
  return out;
}

// `i` must be below text.size(). A high surrogate followed by a low one combines (D83D DE00 gives
// U+1F600); any other surrogate gives U+FFFD and moves `i` by one.
char32_t nextCodePoint(std::u16string_view text, std::size_t& i) {
  const char16_t u = text[i++];
  if (u >= 0xD800 && u < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000)
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i++] - 0xDC00);
  if (u >= 0xD800 && u < 0xE000)
    return kReplacement;
  return u;
}

std::string utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size())
    appendUtf8(out, nextCodePoint(s, i));
  return out;
}

} // namespace foliant
