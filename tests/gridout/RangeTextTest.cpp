/*
 * Checks the text a grid range is copied as: tabs between cells, CRLF after rows, quoting of cells
 * with line breaks, markup stripping, selected rows and columns, and the CFHTML wrapper, whose
 * header gives byte offsets into the wrapper itself. One test has Python's csv reader read the
 * copied text back.
 */
#include "GridTestSupport.h"

#include "gridout/CFHTML.h"
#include "tests/support/RequiredTools.h"

#include <string>
#include <vector>

namespace foliant::test {
namespace {

// A two-row block ends every row with CRLF, the last row included, but a lone row gets no line end
// at all.
TEST(GridoutRangeAsText, TabsBetweenCellsAndLineEndsBetweenRows) {
  TCellGrid two = gridOf({{"a", "b"}, {"c", "d"}});
  EXPECT_EQ(two.RangeAsText(two.SaveRange(), false), "a\tb\r\nc\td\r\n");
  TCellGrid one = gridOf({{"a", "b"}});
  EXPECT_EQ(one.RangeAsText(one.SaveRange(), false), "a\tb");
}

// Only cells holding CR or LF are quoted, with their inner quotes doubled. A CRLF inside a cell
// becomes LF and a lone CR stays. A byte that is not UTF-8 comes out, unquoted, as the three
// replacement bytes.
TEST(GridoutRangeAsText, CellsWithLineBreaksPasteAsOneCell) {
  TCellGrid g = gridOf({{"x\r\ny", "bare\nLF", "say \"hi\"\r\n", "lone\rCR", "\xFF"}});
  EXPECT_EQ(g.RangeAsText(g.SaveRange(), false),
            "\"x\ny\"\t\"bare\nLF\"\t\"say \"\"hi\"\"\n\"\t\"lone\rCR\"\t\xEF\xBF\xBD");
}

// Python's csv with the tab delimiter reads the copied block as the tab-delimited save is
// read: a tab inside a name keeps the row's cells in their columns, a lone CR stays a CR.
TEST(GridoutRangeAsText, PythonReadsNamesWithTabsAndLineBreaksBackWhole) {
  FOLIANT_REQUIRE_TOOLS("python3");
  const std::vector<std::vector<std::string>> rows = {
      {"Name", "Size", "Type"},         {"tab\tname.txt", "1", "Text"},  {"two\ttabs\t.txt", "2", "Text"},
      {"new\nline.txt", "3", "Text"},   {"\rcr first.txt", "4", "Text"}, {"crlf\r\nname.txt", "5", "Text"},
      {"say \"hi\"\t.txt", "6", "Text"}, {"plain.txt", "7", "Text"},
  };
  TCellGrid g = gridOf(rows);
  TempFolder temp;
  const fs::path file = temp / "clipboard.txt";
  const fs::path expected = temp / "expected.txt";
  writeFile(file, g.RangeAsText(g.SaveRange(), false));
  writeFile(expected, hexTable(rows));
  const CommandResult result = runCommandCapturing(python() + " " + shellQuoted(testScript("check_csv.py")) + " " +
                                                   shellQuoted(file) + " " + shellQuoted(expected) + " '\t' 0 0");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
}

TEST(GridoutRangeAsText, MarkupKeepsItsTagsUnlessTheGridStripsThem) {
  TCellGrid g = gridOf({{"<b>x</b>", "<b>y</b>"}});
  g.SetCellKind(0, 0, ckMarkup);
  EXPECT_EQ(g.RangeAsText(g.SaveRange(), false), "<b>x</b>\t<b>y</b>");
  // Turning the option off strips tags from the markup cell alone; the second cell kept its text
  // kind, so its tags stay.
  g.Navigation().CopyHTMLTagsToClipboard = false;
  EXPECT_EQ(g.RangeAsText(g.SaveRange(), false), "x\t<b>y</b>") << "a text cell is never stripped";
}

TEST(GridoutRangeAsText, SelectedRowsAndColumns) {
  TCellGrid g = gridOf({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
  g.MouseActions().DisjunctRowSelect = true;
  // With the second argument true, only the selection is copied. Unlike the whole one-row grid
  // above, a single selected row still ends in CRLF.
  g.SetRowSelect(1, true);
  EXPECT_EQ(g.RangeAsText(g.SaveRange(), true), "d\te\tf\r\n");
  // Row mode goes off first, so the row selected earlier no longer limits the copy: all three rows
  // come out, each with columns 0 and 2.
  g.MouseActions().DisjunctRowSelect = false;
  g.MouseActions().DisjunctColSelect = true;
  g.SetColSelect(0, true);
  g.SetColSelect(2, true);
  EXPECT_EQ(g.RangeAsText(g.SaveRange(), true), "a\tc\r\nd\tf\r\ng\ti\r\n");
}

TEST(GridoutCFHTML, HeaderOffsetsPointAtTheFragment) {
  const std::string fragment(1000, 'x');
  const std::string data = MakeCFHTML(fragment);
  // The header lines are 13+20+18+24+22 = 97 bytes, so the HTML starts at 97. The fragment runs
  // from 274 to 274+1000 = 1274, and the 32-byte closing tail brings EndHTML to 1306.
  EXPECT_TRUE(data.starts_with("Version:1.0\r\nStartHTML:00000097\r\nEndHTML:00001306\r\n"
                               "StartFragment:00000274\r\nEndFragment:00001274\r\n"));
  EXPECT_EQ(data.substr(97, 62), "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">");
  EXPECT_TRUE(data.substr(0, 274).ends_with("<!--StartFragment-->"));
  EXPECT_EQ(data.substr(274, 1000), fragment);
  EXPECT_EQ(data.substr(1274), "<!--EndFragment--></body></html>");
  EXPECT_EQ(data.size(), 1306u);

  // The eight-digit offsets keep the header a fixed length, so the two-byte é starts at 274 and
  // ends at 276, and EndHTML is 276+32 = 308.
  const std::string accented = MakeCFHTML("\xC3\xA9");
  EXPECT_NE(accented.find("EndFragment:00000276\r\n"), std::string::npos) << "lengths count UTF-8 bytes";
  EXPECT_NE(accented.find("EndHTML:00000308\r\n"), std::string::npos);
}

} // namespace
} // namespace foliant::test
