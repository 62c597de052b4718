#include "rtf/RTFText.h"

#include <gtest/gtest.h>

using namespace foliant;

TEST(RTFTextTest, EscapesEveryCharacterSoReadersShowItLiterally) {
  struct Case {
    const char* text;
    const char* rtf;
  };
  const Case cases[] = {
      {"plain.txt", "plain.txt"},
      {"a{b}\\c.txt", "a\\{b\\}\\\\c.txt"},
      {"x{\\rtf}}}y", "x\\{\\\\rtf\\}\\}\\}y"},
      // Cyrillic is outside code page 1252: \uN?; the euro sign is byte 0x80 of it.
      {"\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB \xE2\x82\xAC.txt", "\\u1092\\'3f\\u1072\\'3f\\u1081\\'3f\\u1083\\'3f \\'80.txt"},
      {"caf\xC3\xA9 \xC2\xA0", "caf\\'e9 \\'a0"},
      {"\xEF\xBF\xBD", "\\u-3\\'3f"},                          // U+FFFD: signed 16-bit
      {"\xF0\x9F\x98\x80", "\\u-10179\\'3f\\u-8704\\'3f"},         // U+1F600: two surrogate escapes
      {"tab\there\x01", "tab\\tab here\\'01"},             // a tab, another control character
      {"\x7F", "\\'7f"},
      {"bad\xFFutf8\xC3", "bad\\u-3\\'3futf8\\u-3\\'3f"},          // invalid bytes become U+FFFD
      {"\xE2\x80\x9Cq\xE2\x80\x9D \xC5\x93", "\\'93q\\'94 \\'9c"},
      {"\xC2\x81", "\\u129\\'3f"}, // a byte code page 1252 leaves undefined
  };
  for (const Case& c : cases)
    EXPECT_EQ(EscapeRTFText(c.text), c.rtf) << c.text;
}

TEST(RTFTextTest, LineBreaksBecomeParagraphsLinesOrBytes) {
  // CR LF and CR end a paragraph; a lone LF (a file name's line break) is a line break.
  EXPECT_EQ(EscapeRTFText("one\r\ntwo\nthree\rfour\n\nfive"), "one\\par two\\line three\\par four\\line \\line five");
  EXPECT_EQ(EscapeRTFText("one\r\ntwo\tx", LineBreaks::AsBytes), "one\\'0d\\'0atwo\\'09x");
}

TEST(RTFTextTest, Cp1252CoversItsWholeUpperHalf) {
  int held = 0;
  for (char32_t ch = 0x80; ch < 0x10000; ++ch)
    if (Cp1252ByteOf(ch) >= 0)
      ++held;
  EXPECT_EQ(held, 128 - 5); // five bytes of 0x80-0x9F are undefined
  EXPECT_EQ(Cp1252ByteOf(0x20AC), 0x80);
  EXPECT_EQ(Cp1252ByteOf(0x0178), 0x9F);
  EXPECT_EQ(Cp1252ByteOf(0x0416), -1);
}
