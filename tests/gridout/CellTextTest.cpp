/*
 * Checks the free helpers that cell texts pass through: the kind a text is given by its look, HTML
 * stripping and escaping, line counting and splitting with and without multi-line handling,
 * line-break rewrites, UTF-8 repair and counting, and reading the plain text of an RTF document.
 * Each test runs a table of inputs and expected results and names the input on failure.
 */
#include "gridout/CellText.h"
#include "gridout/RtfPlainText.h"
#include "platform/base/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foliant {
namespace {

TEST(GridoutCellText, ClassifiesByLook) {
  struct Case {
    std::string text;
    bool checkHTML;
    int kind;
  };
  // The pairs "a<c" and "<p>" against "a<x", "x<" and "1 < 2" fix where a "<" makes a text kind 1.
  // The length-6 string keeps its embedded NUL and the "x" after it, which turns kind 5 into 3.
  // With checkHTML off, markup stays kind 0.
  const std::vector<Case> cases = {
      {"", true, 0},          {"plain", true, 0},        {"=SUM(A1)", true, 3},  {"{\\rtf1 x}", true, 2},
      {"|\\abc", true, 5},    {std::string("|\\a=\0x", 6), true, 3},               {"|\\a=", true, 5},
      {"a<b>x</b>", true, 1}, {"a<b>x</b>", false, 0},   {"a<x", true, 0},       {"<p>", true, 1},
      {"x<", true, 0},        {"a<c", true, 1},          {"1 < 2", true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyCellText(c.text, c.checkHTML), c.kind) << c.text;
}

TEST(GridoutCellText, HTMLStrip) {
  // "<br>" and "<hr>" become CRLF in any case, other tags go, an unclosed "<" is kept as text, and
  // entities are left as they are.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"one<br>two", "one\r\ntwo"}, {"a<BR>b<Hr>c", "a\r\nb\r\nc"}, {"a<b>x</b>", "ax"},
      {"a<b", "a<b"},               {"<i>x</i> &amp;", "x &amp;"},   {"a<b>c<d", "ac<d"},
  };
  for (const auto& [text, stripped] : cases)
    EXPECT_EQ(HTMLStrip(text), stripped) << text;
}

TEST(GridoutCellText, LineHelpers) {
  EXPECT_EQ(LineCount("one", true), 1);
  EXPECT_EQ(LineCount("one\r\ntwo", true), 2);
  EXPECT_EQ(LineCount("one\r\n", true), 1) << "a break at the end does not count";
  EXPECT_EQ(LineCount("a\r\nb\r\nc", true), 3);
  EXPECT_EQ(LineCount("a\r\nb", false), 1);

  // In multi-line mode CRLF, LF and CR each end a line; without it the first line runs to the
  // first CRLF and the rest of the text is dropped.
  std::string_view text = "a\r\nb\nc\rd";
  std::vector<std::string_view> lines;
  while (!text.empty())
    lines.push_back(TakeFirstLine(text, true));
  EXPECT_EQ(lines, (std::vector<std::string_view>{"a", "b", "c", "d"}));
  text = "a\r\nb";
  EXPECT_EQ(TakeFirstLine(text, false), "a");
  EXPECT_TRUE(text.empty());

  // CRLF becomes a vertical tab inside quotes, while a lone CR stays.
  EXPECT_EQ(QuoteMultilineCell("x\r\ny\rz"), "\"x\vy\rz\"");
  EXPECT_EQ(StripCRFromCRLF("x\r\ny\r"), "x\ny\r");
  EXPECT_EQ(CRToTilde("x\r\ny"), "x~y");
  EXPECT_EQ(LineBreaksToLF("x\r\ny\rz\n\r\n"), "x\ny\nz\n\n");
  EXPECT_EQ(CRToHTMLBreak("a\r\nb"), "a<br>\nb");
  EXPECT_EQ(DoubleQuoteChars("a\"b"), "a\"\"b");
}

TEST(GridoutCellText, HTMLHelpers) {
  // The low byte is red: 0x99 red, 0x66 green, 0x33 blue.
  EXPECT_EQ(ColorToHTMLHex(0x00336699), "996633") << "red first";
  EXPECT_EQ(HTMLEscape("<a href=\"x\">&</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
}

TEST(GridoutUtf8Text, ReplacesEachMaximalSubpart) {
  // Each byte that cannot start or continue a valid sequence gets its own replacement; only a
  // valid start cut short is replaced once. isValid must agree with sanitized leaving the text
  // unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ok \xC3\xA9", "ok \xC3\xA9"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE2\x82" "x", "\xEF\xBF\xBD" "x"},              // a truncated sequence is one replacement
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate is three
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // an overlong form too
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(utf8::sanitized(in), out);
    EXPECT_EQ(utf8::isValid(in), in == out);
  }
  // Three code points: one ASCII, one of two bytes, one of four.
  EXPECT_EQ(utf8::codePointCount("a\xC3\xA9\xF0\x9F\x8E\x89"), 3u);
  EXPECT_EQ(utf8::leadingCodePoints("\xC3\xA9\xC3\xA9x", 2), "\xC3\xA9\xC3\xA9");
}

TEST(GridoutRtfPlainText, ReadsTheTextOfADocument) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\\rtf1 x}", "x"},
      {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}\\f0 One\\par Two}", "One\r\nTwo"},
      {"{\\rtf1 caf\\'e9 \\u8364?\\tab x}", "caf\xC3\xA9 \xE2\x82\xAC\tx"},
      {"{\\rtf1 {\\*\\generator Me;}a\\{b\\}\\\\c}", "a{b}\\c"},
      {"{\\rtf1\\uc2 \\u-10180??\\u-8311??" "!}", "\xF0\x9F\x8E\x89!"},
      {"{\\rtf1 unbalanced", "unbalanced"},
      {"}}}{\\", ""},
  };
  for (const auto& [rtf, text] : cases)
    EXPECT_EQ(RtfToPlainText(rtf), text) << rtf;
}

} // namespace
} // namespace foliant
