// LibreOffice reads our document as a table: rows = items + 1, captions in the first row.
// LibreOffice does not run under the sanitizers' preload, so this program carries the
// no-sanitizer label.

#include "rtf/TGridRTFIO.h"

#include "GridRTFTestSupport.h"
#include "tests/gridout/GridTestSupport.h"
#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace foliant;
using namespace foliant::rtftest;
using foliant::test::runCommandCapturing;
using foliant::test::shellQuoted;

namespace {

class GridRTFOfficeTest : public foliant::test::TempFolderTest {
protected:
  // The document's first table as LibreOffice reads it, one line per row and the cells
  // separated by TAB (with `escaped`, a cell's own tabs and line breaks as \t and \n).
  std::string readTable(const fs::path& file, bool escaped) {
    // A private profile and home, so that no user setting or running instance takes part.
    const std::string convert = "HOME=" + shellQuoted(m_dir) + " soffice -env:UserInstallation=file://" +
                                m_dir.string() + "/profile --headless --norestore --convert-to odt --outdir " +
                                shellQuoted(m_dir) + " " + shellQuoted(file);
    const auto converted = runCommandCapturing(convert);
    const fs::path odt = m_dir / file.filename().replace_extension(".odt");
    EXPECT_TRUE(fs::exists(odt)) << converted.out << converted.err;
    const auto table = runCommandCapturing(std::string(FOLIANT_SYSTEM_PYTHON) + " " +
                                           shellQuoted(fs::path(FOLIANT_SOURCE_DIR) / "tests" / "rtf" / "odt_table.py") +
                                           (escaped ? " --escaped " : " ") + shellQuoted(odt));
    EXPECT_EQ(table.exitCode, 0) << table.err;
    return table.out;
  }
};

std::vector<std::vector<std::string>> splitRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    rows.push_back(std::move(cells));
  }
  return rows;
}

} // namespace

TEST_F(GridRTFOfficeTest, ConvertsToATableOfItemsPlusTheCaptionRow) {
  FOLIANT_REQUIRE_TOOLS("libreoffice-writer-nogui");
  std::vector<std::vector<std::string>> items;
  const std::vector<std::string> odd = {"\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB \xE2\x82\xAC.txt", "a{b}\\c.txt",
                                        "x{\\rtf}}}y", "caf\xC3\xA9.doc"};
  for (int i = 0; i < 40; ++i) {
    const std::string name = i < static_cast<int>(odd.size()) ? odd[static_cast<std::size_t>(i)]
                                                              : "file" + std::to_string(i) + ".txt";
    items.push_back({name, std::to_string(i * 1024), "/home/user/" + name});
  }
  const TCellGrid grid = ListGrid({"Name", "Size", "Hyperlinks"}, items);
  TGridRTFIO rtf = ProgramExport(grid);
  rtf.Options().Title = "File List";
  rtf.Options().Footer = "Listed by FoliantPro";
  const fs::path file = m_dir / "list.rtf";
  ASSERT_EQ(rtf.ExportToRtf(file), TRTFExportResult::Written);

  const std::string table = readTable(file, false);
  const auto rows = splitRows(table);
  ASSERT_EQ(rows.size(), items.size() + 1) << table;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Name", "Size", "Hyperlinks"}));
  for (std::size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(rows[i + 1], items[i]) << "row " << i + 1;
}

// A name's tab and line break reach the reader as a tab and a line break, and a long name
// comes back whole from a table that fits the page (GridRTFIOTest checks the widths).
TEST_F(GridRTFOfficeTest, KeepsTabsAndLineBreaksOfNamesAndLongNamesWhole) {
  FOLIANT_REQUIRE_TOOLS("libreoffice-writer-nogui");
  const std::string longName = std::string(246, 'n') + ".txt";
  TCellGrid grid = ListGrid({"Name", "Type"}, {{"tab\tname.txt", "Text"},
                                               {"new\nline.txt", "Microsoft Excel Worksheet"},
                                               {longName, "Text"}});
  grid.AutoSizeColumns(4);
  TGridRTFIO rtf = ProgramExport(grid);
  const fs::path file = m_dir / "odd.rtf";
  ASSERT_EQ(rtf.ExportToRtf(file), TRTFExportResult::Written);
  EXPECT_EQ(readTable(file, true), "Name\tType\n"
                                   "tab\\tname.txt\tText\n"
                                   "new\\nline.txt\tMicrosoft Excel Worksheet\n" +
                                       longName + "\tText\n");
}

// The columns of a list with the standard, General and Documents details ticked: the table
// must fit its page, so LibreOffice's first page shows the names and the first columns.
TEST_F(GridRTFOfficeTest, AListOfManyColumnsFitsItsPage) {
  FOLIANT_REQUIRE_TOOLS("libreoffice-writer-nogui", "poppler-utils");
  const std::vector<std::string> captions = {
      "Name", "In Folder", "Size", "Type", "Date Modified", "Date Created", "Date Accessed", "Attributes",
      "Owner", "Computer", "Perceived Type", "Kind", "Rating", "Tags", "Comment", "Title", "Subject",
      "Authors", "Categories", "Company", "Content Status", "Date Last Saved", "Document ID", "Pages",
      "Word Count", "Total Editing Time"};
  std::vector<std::vector<std::string>> items;
  for (int i = 0; i < 12; ++i) {
    std::vector<std::string> item{"report " + std::to_string(i) + " of the year.odt", "/home/user/Documents/reports",
                                  std::to_string(11 + i) + " bytes"};
    for (std::size_t c = item.size(); c < captions.size(); ++c)
      item.push_back(c % 3 == 0 ? "" : "v" + std::to_string(c));
    items.push_back(std::move(item));
  }
  TCellGrid grid = ListGrid(captions, items);
  grid.AutoSizeColumns(4);
  TGridRTFIO rtf = ProgramExport(grid);
  const fs::path file = m_dir / "wide.rtf";
  ASSERT_EQ(rtf.ExportToRtf(file), TRTFExportResult::Written);

  const std::string convert = "HOME=" + shellQuoted(m_dir) + " soffice -env:UserInstallation=file://" +
                              m_dir.string() + "/profile --headless --norestore --convert-to pdf --outdir " +
                              shellQuoted(m_dir) + " " + shellQuoted(file);
  const auto converted = runCommandCapturing(convert);
  const fs::path pdf = m_dir / "wide.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << converted.out << converted.err;
  const auto page = runCommandCapturing("pdftotext -f 1 -l 1 " + shellQuoted(pdf) + " -");
  ASSERT_EQ(page.exitCode, 0) << page.err;
  // The names and the sizes keep their words whole (headings of columns at their least width
  // may break inside a word); the last column is on the page.
  const auto hasLine = [&](const std::string& line) {
    return page.out.find("\n" + line + "\n") != std::string::npos || page.out.rfind(line + "\n", 0) == 0;
  };
  for (const std::string word : {"Name", "In", "Folder", "Size", "v25"})
    EXPECT_TRUE(hasLine(word)) << word << " is on page 1:\n" << page.out;
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_TRUE(hasLine(items[i][0])) << items[i][0] << " on one line of page 1:\n" << page.out;
    EXPECT_TRUE(hasLine(items[i][2])) << items[i][2] << " on one line of page 1:\n" << page.out;
  }
  const auto info = runCommandCapturing("pdfinfo " + shellQuoted(pdf));
  EXPECT_NE(info.out.find("792 x 612"), std::string::npos) << "a landscape page:\n" << info.out;
}
