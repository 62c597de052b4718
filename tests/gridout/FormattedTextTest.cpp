#include "GridTestSupport.h"

#include "gridout/TCellGrid.h"
#include "tests/support/RequiredTools.h"

namespace foliant::test {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

class GridoutFormattedText : public TempFolderTest {
protected:
  static TCellGrid grid(const std::vector<std::vector<std::string>>& rows) { return gridOf(rows, 1); }
  // The written lines, without the preamble.
  std::string save(const TCellGrid& g) {
    const fs::path file = m_dir / "out.txt";
    g.SaveAsFormattedText(file);
    const std::string bytes = readFile(file);
    EXPECT_TRUE(bytes.starts_with(kBom));
    return bytes.substr(kBom.size());
  }
};

TEST_F(GridoutFormattedText, ColumnsAsWideAsTheirLongestText) {
  TCellGrid g = grid({{"Name", "Size"}, {"a.txt", "12"}});
  EXPECT_EQ(g.ColumnTextWidth(0), 5);
  EXPECT_EQ(save(g), "Name  Size \r\na.txt 12   \r\n");
}

TEST_F(GridoutFormattedText, AlignsLikeTheGrid) {
  TCellGrid g = grid({{"Size", "Mid", "Mid"}, {"12", "ab", "abc"}});
  g.SetColumnStyle(0, {.Alignment = taRightJustify});
  g.SetCell(1, 0, "Width");
  g.SetCell(2, 0, "Width");
  g.SetColumnStyle(1, {.Alignment = taCenter});
  g.SetColumnStyle(2, {.Alignment = taCenter});
  // Right: "  12" plus the column's blank; centred "ab" in 5 takes six, "abc" five plus one.
  EXPECT_EQ(save(g), "Size Width Width \r\n  12   ab   abc  \r\n");
}

TEST_F(GridoutFormattedText, MultilineCellsContinueUnderTheirColumn) {
  TCellGrid g = grid({{"A", "B", "C"}, {"one\r\ntwo\r\nthree", "x", "y\r\nz"}, {"end\r\n", "", ""}});
  g.SaveOptions().Multilinecells = true;
  EXPECT_EQ(save(g), "A     B C \r\n"
                     "one   x y \r\n"
                     "two     z\r\n"
                     "three\r\n"
                     "end       \r\n"
                     "\r\n")
      << "a cell ending in a line break adds one continuation line";
  g.SaveOptions().Multilinecells = false;
  EXPECT_EQ(save(g), "A             B C   \r\n"
                     "one\xC2\xB6two\xC2\xB6three x y\xC2\xB6z \r\n"
                     "end\xC2\xB6                \r\n")
      << "without continuation lines every break is marked and the row stays one line";
}

TEST_F(GridoutFormattedText, BareLineBreaksAndWideCharacters) {
  TCellGrid g = grid({{"Name", "n"}, {"bare\nLF", "1"}, {"\xC3\xA9t\xC3\xA9", "2"}, {"x\xFFy", "3"}});
  EXPECT_EQ(save(g), "Name    n \r\nbare\xC2\xB6LF 1 \r\n\xC3\xA9t\xC3\xA9     2 \r\nx\xEF\xBF\xBDy     3 \r\n")
      << "a line break is marked and the row stays whole, bad bytes show as U+FFFD";
}

// Names as a user's folder holds them, read back by Python as a monospace view shows them:
// one line per row whatever breaks a name holds, and columns that line up however wide the
// characters are (CJK and emoji two columns, a combining accent none).
TEST_F(GridoutFormattedText, EveryRowIsOneLineAlignedByDisplayWidth) {
  FOLIANT_REQUIRE_TOOLS("python3", "python3-wcwidth");
  const std::vector<std::vector<std::string>> rows = {
      {"Name", "Size", "|"},
      {"\rcr first.txt", "1", "|"},
      {"new\nline.txt", "2", "|"},
      {"crlf\r\nname.txt", "3", "|"},
      {"tab\tname.txt", "4", "|"},
      {"\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE4\xBB\xB6.txt", "5", "|"},    // Chinese
      {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4.txt", "6", "|"},                   // Korean
      {"Cafe\xCC\x81 na\xC3\xAFve.txt", "7", "|"},                               // a combining accent
      {"\xF0\x9F\x98\x80\xF0\x9F\x8E\x89.txt", "8", "|"},                        // emoji
      {"\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9.txt", "9", "|"}, // Arabic
      {"plain.txt", "10", "|"},
  };
  TCellGrid g = grid(rows);
  g.SetColumnStyle(1, {.Alignment = taRightJustify});
  const fs::path file = m_dir / "names.txt";
  const fs::path expected = m_dir / "expected.txt";
  g.SaveAsFormattedText(file);
  writeFile(expected, hexTable(rows));
  const CommandResult result = runCommandCapturing(python() + " " + shellQuoted(testScript("check_fixed_width.py")) +
                                                   " " + shellQuoted(file) + " " + shellQuoted(expected));
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  // A Chinese name of eight display columns sets the column as wide as eight ASCII letters.
  EXPECT_EQ(grid({{"\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE4\xBB\xB6"}}).ColumnTextWidth(0), 8);
}

TEST_F(GridoutFormattedText, TabsAndControlCharactersTakeOnePlaceEach) {
  TCellGrid g = grid({{"Name", "n"}, {"a\tb", "1"}, {"c\x01", "2"}});
  EXPECT_EQ(save(g), "Name n \r\na\xE2\x86\x92" "b  1 \r\nc\xEF\xBF\xBD   2 \r\n")
      << "a tab is shown as a mark, other controls as U+FFFD";
}

TEST_F(GridoutFormattedText, HeaderOnlyAndHiddenColumns) {
  TCellGrid g = grid({{"a", "bb", "c"}});
  EXPECT_EQ(save(g), "a bb c \r\n");
  g.HideColumn(1);
  EXPECT_EQ(save(g), "a c \r\n");
  g.SaveOptions().IncludeHiddenCols = true;
  EXPECT_EQ(save(g), "a bb c \r\n");
}

} // namespace
} // namespace foliant::test
