/*
 * Exports a list of seven awkward file names, with a merged cell, a title and a footer, using the
 * program's own export setup. It then reads the file back as plain text with unrtf. The test
 * checks that the title, the captions, every cell not covered by the merge and the footer all
 * appear literally and in that order. It needs unrtf, as FOLIANT_REQUIRE_TOOLS states.
 */
#include "rtf/TGridRTFIO.h"

#include "GridRTFTestSupport.h"
#include "RTFTestSupport.h"
#include "tests/support/RequiredTools.h"
#include "tests/gridout/GridTestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace foliant;
using namespace foliant::rtftest;

namespace {

class GridRTFUnrtfTest : public foliant::test::TempFolderTest {};

} // namespace

TEST_F(GridRTFUnrtfTest, ShowsTitleEveryCellAndFooterLiterallyInOrder) {
  FOLIANT_REQUIRE_TOOLS("unrtf");
  // The names carry RTF's special characters (braces and backslashes), text shaped like RTF groups
  // and HTML tags, multi-byte UTF-8, percent signs and quotes, and a link. Each must come back as
  // the same literal text, which shows the export escapes them rather than letting them act.
  const std::vector<std::string> names = {"\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB \xE2\x82\xAC.txt",
                                          "a{b}\\c.txt",
                                          "x{\\rtf}}}y",
                                          "{\\rtf1 {\\b not bold}}",
                                          "<B>markup-looking</B>",
                                          "caf\xC3\xA9 \xF0\x9F\x98\x80 100% \"quoted\".doc",
                                          "http://example.com/x"};
  std::vector<std::vector<std::string>> items;
  for (std::size_t i = 0; i < names.size(); ++i)
    items.push_back({names[i], std::to_string(1000 + i), "/home/user/" + names[i]});
  TCellGrid grid = ListGrid({"Name", "Size", "Hyperlinks"}, items);
  // The expected list below drops the third item's path, because this merge covers that cell.
  grid.MergeCells(1, 3, 2, 1); // one row with a merged cell
  TGridRTFIO rtf = ProgramExport(grid);
  rtf.Options().Title = "File List \xE2\x80\x94 \xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0";
  rtf.Options().Footer = "Footer {end}";
  const fs::path file = m_dir / "list.rtf";
  ASSERT_EQ(rtf.ExportToRtf(file), TRTFExportResult::Written);

  const std::string text = UnrtfText(file, m_dir);
  std::vector<std::string> expected = {rtf.Options().Title, "Name", "Size", "Hyperlinks"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    expected.push_back(names[i]);
    expected.push_back(std::to_string(1000 + i));
    if (i != 2) // covered by the merged size cell
      expected.push_back("/home/user/" + names[i]);
  }
  expected.push_back("Footer {end}");
  // The check stops at the first expected string not found after the previous one, so a missing
  // cell and a cell out of order fail alike.
  const auto missing = MissingInOrder(text, expected);
  EXPECT_FALSE(missing) << "missing or out of order: " << *missing << "\n" << text;
  // The third name must not turn up anywhere after the footer's position, so no cell text is
  // written after the footer.
  EXPECT_EQ(text.find("x{\\rtf}}}y", text.find("Footer {end}")), std::string::npos) << "the footer is last";
}
