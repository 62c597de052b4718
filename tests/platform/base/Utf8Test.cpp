/*
 * Checks the UTF-8 and UTF-16 helpers: sanitizing, stepwise decoding, appending, counting and
 * cutting, and converting between the two encodings. PerSubpart is what sanitized and utf8ToUtf16
 * use when no policy is given. It replaces a lead byte and the continuation bytes it accepted with
 * a single U+FFFD. PerByte replaces each of those bytes on its own.
 */
#include "platform/base/Utf16.h"
#include "platform/base/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foliant {
namespace {

using utf8::Replacement;

const std::string R = "\xEF\xBF\xBD"; // U+FFFD

// Each case gives one input with the expected output under each policy.
struct SanitizeCase {
  const char* what;
  std::string in;
  std::string perSubpart;
  std::string perByte;
};

// Both policies agree on well-formed text and on bytes that can start no sequence; they
// differ only where a lead byte is followed by part of the sequence it announces.
const std::vector<SanitizeCase> kSanitizeCases = {
    {"empty", "", "", ""},
    {"ASCII", "plain.txt", "plain.txt", "plain.txt"},
    {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
     "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
    {"limits", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
     "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
     "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
    {"stray continuation", "a\x80" "b", "a" + R + "b", "a" + R + "b"},
    {"bytes that start nothing", "\xFF\xFE\xC0\xC1\xF5\xF8", R + R + R + R + R + R, R + R + R + R + R + R},
    {"Latin-1 name", "caf\xE9.txt", "caf" + R + ".txt", "caf" + R + ".txt"},
    {"overlong two bytes", "\xC0\xAF", R + R, R + R},
    {"overlong three bytes", "\xE0\x80\xAF", R + R + R, R + R + R},
    {"overlong four bytes", "\xF0\x80\x80\xAF", R + R + R + R, R + R + R + R},
    {"surrogate", "\xED\xA0\x80", R + R + R, R + R + R},
    {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R, R + R + R + R},
    {"truncated at the end", "a\xC3", "a" + R, "a" + R},
    {"truncated three bytes", "\xE2\x82" "x", R + "x", R + R + "x"},
    {"truncated four bytes at the end", "\xF0\x9F\x98", R, R + R + R},
    {"truncated then valid", "\xE2\x82\xC3\xA9", R + "\xC3\xA9", R + R + "\xC3\xA9"},
};

TEST(PlatformUtf8, SanitizesUnderEachPolicy) {
  for (const SanitizeCase& c : kSanitizeCases) {
    EXPECT_EQ(utf8::sanitized(c.in), c.perSubpart) << c.what;
    EXPECT_EQ(utf8::sanitized(c.in, Replacement::PerByte), c.perByte) << c.what;
    // isValid must be true exactly when sanitizing changes nothing. Whatever either policy
    // produces must itself be valid.
    EXPECT_EQ(utf8::isValid(c.in), c.in == c.perSubpart) << c.what;
    EXPECT_TRUE(utf8::isValid(c.perSubpart)) << c.what;
    EXPECT_TRUE(utf8::isValid(c.perByte)) << c.what;
  }
}

TEST(PlatformUtf8, DecodesOneStepAtATime) {
  struct Case {
    std::string in;
    Replacement policy;
    char32_t codePoint;
    std::size_t length;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"A", Replacement::PerSubpart, U'A', 1, true},
      {"\xC3\xA9x", Replacement::PerSubpart, U'\u00E9', 2, true},
      {"\xF4\x8F\xBF\xBF", Replacement::PerSubpart, 0x10FFFF, 4, true},
      {"\xF0\x9F\x98", Replacement::PerSubpart, 0xFFFD, 3, false},
      {"\xF0\x9F\x98", Replacement::PerByte, 0xFFFD, 1, false},
      {"\xED\xBF\xBF", Replacement::PerSubpart, 0xFFFD, 1, false},
      {"\x80", Replacement::PerByte, 0xFFFD, 1, false},
  };
  for (const Case& c : cases) {
    // length is the number of bytes consumed. A truncated four-byte sequence consumes all three
    // bytes under PerSubpart but only its lead byte under PerByte. A lead byte whose next byte it
    // cannot accept consumes only itself, even under PerSubpart.
    const utf8::Step step = utf8::decode(c.in, c.policy);
    EXPECT_EQ(step.codePoint, c.codePoint) << c.in;
    EXPECT_EQ(step.length, c.length) << c.in;
    EXPECT_EQ(step.valid, c.valid) << c.in;
  }

  std::vector<std::pair<char32_t, std::size_t>> seen;
  // The callback gets the code point and its byte offset; its third argument goes unused here. The
  // ill-formed last byte at offset 4 arrives as U+FFFD.
  utf8::forEachCodePoint("a\xE2\x82\xAC\xFF", [&](char32_t cp, std::size_t at, std::size_t) { seen.emplace_back(cp, at); });
  EXPECT_EQ(seen, (std::vector<std::pair<char32_t, std::size_t>>{{U'a', 0}, {0x20AC, 1}, {0xFFFD, 4}}));

  std::size_t pos = 0;
  // next advances pos by the bytes it consumed. Under PerByte the truncated sequence costs only
  // its lead byte, so pos ends at 1.
  EXPECT_EQ(utf8::next("\xE2\x82!", pos, Replacement::PerByte), 0xFFFDu);
  EXPECT_EQ(pos, 1u);
}

TEST(PlatformUtf8, AppendsCodePoints) {
  std::string out;
  for (char32_t cp : {U'A', char32_t(0x7FF), char32_t(0xFFFD), char32_t(0x1F600), char32_t(0x10FFFF)})
    utf8::append(out, cp);
  EXPECT_EQ(out, "A\xDF\xBF\xEF\xBF\xBD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");

  out.clear();
  // The surrogate adds one U+FFFD and the value above U+10FFFF adds nothing, so out holds a single
  // replacement.
  utf8::append(out, 0xD800);   // a surrogate has no UTF-8 form
  utf8::append(out, 0x110000); // beyond Unicode: dropped
  EXPECT_EQ(out, R);
}

TEST(PlatformUtf8, CountsAndCutsCodePoints) {
  EXPECT_TRUE(utf8::isAscii("0123456789abcdef~"));
  EXPECT_FALSE(utf8::isAscii("0123456789abcde\xC3\xA9"));
  // A one-byte, a two-byte and a four-byte sequence count as one code point each.
  EXPECT_EQ(utf8::codePointCount("a\xC3\xA9\xF0\x9F\x8E\x89"), 3u);
  // The cut falls only between code points. A count larger than the text returns the whole text.
  EXPECT_EQ(utf8::leadingCodePoints("\xC3\xA9\xC3\xA9x", 2), "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(utf8::leadingCodePoints("ab", 5), "ab");
}

TEST(PlatformUtf16, ConvertsBothWays) {
  EXPECT_EQ(utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), std::u16string(u"a\u00E9\U0001F600"));
  EXPECT_EQ(utf8ToUtf16("\xE2\x82" "x"), std::u16string(u"\uFFFDx"));
  EXPECT_EQ(utf8ToUtf16("\xE2\x82" "x", Replacement::PerByte), std::u16string(u"\uFFFD\uFFFDx"));
  EXPECT_EQ(utf8ToUtf16("\xF4\x90\x80\x80"), std::u16string(4, u'\uFFFD'));

  // The array holds a lone low surrogate, a valid pair, then a lone high surrogate before the
  // terminator. Only the lone units are replaced.
  const char16_t lone[] = {u'x', 0xDC00, 0xD83D, 0xDE00, 0xD800, 0};
  EXPECT_EQ(utf16ToUtf8(lone), "x" + R + "\xF0\x9F\x98\x80" + R);

  const std::u16string_view text = lone;
  std::vector<char32_t> kept;
  // Keep returns lone surrogates as their own values. nextCodePoint moves i past one unit, or past
  // two for a pair.
  for (std::size_t i = 0; i < text.size();)
    kept.push_back(nextCodePoint(text, i, LoneSurrogates::Keep));
  EXPECT_EQ(kept, (std::vector<char32_t>{U'x', 0xDC00, 0x1F600, 0xD800}));

  std::u16string units;
  // U+10FFFF, the highest code point, becomes the highest surrogate pair.
  appendUtf16(units, 0x10FFFF);
  EXPECT_EQ(units, std::u16string({char16_t(0xDBFF), char16_t(0xDFFF)}));

  std::string le;
  // Takes UTF-8 input and writes each UTF-16 unit low byte first. The ill-formed last byte becomes
  // U+FFFD, giving 8 bytes: 2 for A, 4 for the pair and 2 for the replacement.
  appendUtf16LE(le, "A\xF0\x9F\x98\x80\xFF");
  EXPECT_EQ(le, std::string("A\0\x3D\xD8\x00\xDE\xFD\xFF", 8));
}

} // namespace
} // namespace foliant
