#include "platform/gfx/MeasuringCanvas.h"
#include "report/ReportText.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// Liberation Mono at a 20-pixel em: every character is 12 pixels wide.
class MonoCanvas : public ::testing::Test {
protected:
  MonoCanvas() {
    LogFont font;
    font.faceName = "Courier New";
    font.height = -20;
    m_canvas.setFont(font);
  }
  MeasuringCanvas m_canvas{DeviceInfo{96, 96, 794, 1123}};
};

TEST_F(MonoCanvas, TwelvePixelsACharacter) { ASSERT_EQ(m_canvas.textWidth("abcdefghij"), 120); }

struct SplitCase {
  const char* text;
  int width;
  const char* line;
  const char* rest;
};

TEST_F(MonoCanvas, SplitTextAtWidth) {
  const SplitCase cases[] = {
      {"hello world", 96, "hello", "world"},         // back to the last blank that fits
      {"hello   world", 96, "hello", "world"},       // blanks at the cut go to neither part
      {"helloworld", 96, "hellowor", "ld"},          // a word longer than the line is cut
      {"abcd efgh", 48, "abcd", "efgh"},             // a word that ends exactly at the width
      {"hi there", 200, "hi there", ""},             // all fits
      {"abc", 5, "a", "bc"},                         // nothing fits: one character anyway
      {"\xC3\xA9t\xC3\xA9 d\xC3\xA9j\xC3\xA0", 60, "\xC3\xA9t\xC3\xA9", "d\xC3\xA9j\xC3\xA0"}, // whole characters
      {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC", "\xE2\x82\xAC"},                       // never half a character
      {"", 50, "", ""},
  };
  for (const SplitCase& c : cases) {
    std::string text = c.text;
    std::string rest = "stale";
    SplitTextAtWidth(m_canvas, text, rest, c.width);
    EXPECT_EQ(text, c.line) << c.text;
    EXPECT_EQ(rest, c.rest) << c.text;
  }
}

struct WrapCase {
  const char* text;
  int width;
  std::vector<std::string> lines;
};

TEST_F(MonoCanvas, WrapCellText) {
  const WrapCase cases[] = {
      {"one two six", 50, {"one", "two", "six"}},    // three short words in a narrow column
      {"one two six", 200, {"one two six"}},
      {"line1\nline2", 1000, {"line1", "line2"}},   // a control character always breaks
      {"a\r\n\r\nb", 1000, {"a", "b"}},             // empty lines between breaks are dropped
      {"last\n", 1000, {"last"}},                   // a trailing break does not cut the last word
      {" \n ", 100, {}},                            // nothing but blanks: no line
      {"abcdefgh", 50, {"abc", "def", "gh"}},       // cut inside a long word
      {"abc", 1, {"a", "b", "c"}},                  // at least one character per line
      {"abe\xCC\x81xyz", 40, {"ab", "e\xCC\x81x", "yz"}},  // never between a letter and its mark
      {"e\xCC\x81\xCC\xA3", 1, {"e\xCC\x81\xCC\xA3"}},  // nor when the letter is wider than the line
  };
  for (const WrapCase& c : cases) {
    std::vector<std::string> lines{"stale"};
    EXPECT_EQ(WrapCellText(m_canvas, c.text, c.width, &lines), static_cast<int>(c.lines.size())) << c.text;
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST(WrapCellText, LinesOfAProportionalFontStayInsideTheWidth) {
  MeasuringCanvas canvas{DeviceInfo{600, 600, 4961, 7016}};
  LogFont font;
  font.faceName = "Arial";
  font.height = -83;
  canvas.setFont(font);
  std::string text;
  for (int i = 0; i < 400; ++i)
    text += (i % 7 == 0 ? "Wide\xC3\x9C" : "il") + std::string(i % 3 ? " " : "");
  std::vector<std::string> lines;
  const int width = 900;
  const int n = WrapCellText(canvas, text, width, &lines);
  ASSERT_GT(n, 10);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LT(canvas.textWidth(line), width) << line;
    joined += line;
  }
  std::string expected;
  for (char c : text)
    if (c != ' ')
      expected += c;
  std::erase(joined, ' ');
  EXPECT_EQ(joined, expected); // no character lost or doubled
}

TEST(ReportText, CellTransformations) {
  EXPECT_EQ(NegativeToParentheses("-12.50"), "(12.50)");
  EXPECT_EQ(NegativeToParentheses("12.50"), "12.50");
  EXPECT_EQ(NegativeToParentheses(""), "");
  EXPECT_EQ(ContrastTextColor(0x800000), clWhite); // dark blue
  EXPECT_EQ(ContrastTextColor(0xC0C0C0), clBlack); // light grey
  EXPECT_EQ(ContrastTextColor(clBlack), clWhite);
  EXPECT_EQ(ContrastTextColor(clWindow), clBlack); // system colours resolve first
  std::string s = "Page <<pagenumber>> of <<pagenumber>>";
  EXPECT_TRUE(ReplacePageNumberToken(s, 3));
  EXPECT_EQ(s, "Page 3 of <<pagenumber>>");
  std::string upper = "<<PAGENUMBER>>";
  EXPECT_FALSE(ReplacePageNumberToken(upper, 3));
}

TEST(ReportText, DelimitedRowsKeepCellsThatHoldTheDelimiterOrQuotes) {
  const std::vector<std::string> cells{"a|b.txt", "say \"hi\"", "", "plain", "\"quoted\""};
  const std::string row = JoinDelimitedRow(cells);
  EXPECT_EQ(row, "\"a|b.txt\"|\"say \"\"hi\"\"\"||plain|\"\"\"quoted\"\"\"");
  EXPECT_EQ(SplitDelimitedRow(row), cells);
  EXPECT_EQ(SplitDelimitedRow("two|words"), (std::vector<std::string>{"two", "words"}));
  EXPECT_EQ(SplitDelimitedRow("end|"), (std::vector<std::string>{"end", ""}));
  EXPECT_EQ(SplitDelimitedRow(""), std::vector<std::string>{});
  EXPECT_EQ(SplitDelimitedRow("\"unterminated|x"), (std::vector<std::string>{"unterminated|x"}));
}

} // namespace
} // namespace foliant
