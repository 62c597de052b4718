#include "GridTestSupport.h"

#include "gridout/TCellGrid.h"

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
  EXPECT_EQ(save(g), "A   B C \r\none x y \r\nend     \r\n") << "only first lines, and they set the widths";
}

TEST_F(GridoutFormattedText, BareLineBreaksAndWideCharacters) {
  TCellGrid g = grid({{"Name", "n"}, {"bare\nLF", "1"}, {"\xC3\xA9t\xC3\xA9", "2"}, {"x\xFFy", "3"}});
  EXPECT_EQ(save(g), "Name n \r\nbare 1 \r\n\xC3\xA9t\xC3\xA9  2 \r\nx\xEF\xBF\xBDy  3 \r\n")
      << "widths count characters, an LF alone breaks a line too, bad bytes show as U+FFFD";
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
