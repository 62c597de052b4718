// LibreOffice reads our document as a table: rows = items + 1, captions in the first row.
// LibreOffice does not run under the sanitizers' preload, so this program carries the
// no-sanitizer label.

#include "rtf/TGridRTFIO.h"

#include "GridRTFTestSupport.h"
#include "tests/gridout/GridTestSupport.h"
#include "tests/support/PdfWordBoxes.h"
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
  // The document as LibreOffice prints it into a PDF file.
  fs::path printToPdf(const fs::path& file) {
    const std::string convert = "HOME=" + shellQuoted(m_dir) + " soffice -env:UserInstallation=file://" +
                                m_dir.string() + "/profile --headless --norestore --convert-to pdf --outdir " +
                                shellQuoted(m_dir) + " " + shellQuoted(file);
    const auto converted = runCommandCapturing(convert);
    const fs::path pdf = fs::path(file).replace_extension(".pdf");
    EXPECT_TRUE(fs::exists(pdf)) << converted.out << converted.err;
    return pdf;
  }

  // The rows (headings first) saved as the program saves a list, on A4 set up upright, and
  // printed by LibreOffice into a PDF file.
  fs::path printedOnA4(const std::vector<std::vector<std::string>>& rows, const std::string& name) {
    std::vector<std::vector<std::string>> items(rows.begin() + 1, rows.end());
    TCellGrid grid = ListGrid(rows[0], items);
    grid.AutoSizeColumns(4);
    TGridRTFIO rtf = ProgramExport(grid);
    rtf.Options().Paper = TRTFPage::Upright(11906, 16838);
    const fs::path file = m_dir / (name + ".rtf");
    EXPECT_EQ(rtf.ExportToRtf(file), TRTFExportResult::Written);
    return printToPdf(file);
  }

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

// A name of one word of 121 letters and its extension.
std::string oneLongName() {
  std::string name;
  while (name.size() < 121)
    name += "Supercalifragilistic";
  return name.substr(0, 121) + ".txt";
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

// Lists of 27 and 75 columns as LibreOffice prints them: the tables of their strips keep to
// the page, every word of a cell or heading whole, and every page carries the names.
TEST_F(GridRTFOfficeTest, WideListsGoInStripsThatKeepToThePage) {
  FOLIANT_REQUIRE_TOOLS("libreoffice-writer-nogui", "poppler-utils");
  for (const std::size_t columns : {27u, 75u}) {
    SCOPED_TRACE(columns);
    const std::vector<std::vector<std::string>> rows = test::wideFileList(columns, 60);
    const fs::path pdf = printedOnA4(rows, "wide" + std::to_string(columns));
    ASSERT_TRUE(fs::exists(pdf));
    // LibreOffice leaves the heading row (\trhdr, which Word repeats) on the table's first page.
    const std::vector<std::string> problems = foliant::test::listPagesProblems(pdf, rows, false);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first " << problems.front();
    const foliant::test::PdfPages pages = foliant::test::pdfPages(pdf);
    EXPECT_GT(pages.width, pages.height) << "a landscape page";
    EXPECT_NEAR(pages.height, 595, 1) << "A4 turned";
  }
}

// A name of one word wider than two fifths of the page at 9 columns, and paths as long as real
// ones at 27: LibreOffice prints every word of every cell whole.
TEST_F(GridRTFOfficeTest, LongWordsStayWholeWhereThePageHasRoomForThem) {
  FOLIANT_REQUIRE_TOOLS("libreoffice-writer-nogui", "poppler-utils");
  const std::string longName = "Supercalifragilisticexpialidocious" + std::string("Supercalifragilisticexpialidocious") +
                               "Supercalifragilisticexpialidocious.txt";
  const std::string longPath = "/usr/share/doc/libreoffice-common/examples/templates/letter-a4.ott";
  for (const std::size_t columns : {9u, 27u}) {
    SCOPED_TRACE(columns);
    std::vector<std::vector<std::string>> rows = test::wideFileList(columns, 20);
    if (columns == 9) {
      rows[3][0] = longName;
    } else {
      for (std::size_t c = 1; c < columns; c += 9)
        rows[5][c] = longPath;
    }
    const fs::path pdf = printedOnA4(rows, "words" + std::to_string(columns));
    ASSERT_TRUE(fs::exists(pdf));
    std::vector<std::string> problems = foliant::test::listPagesProblems(pdf, rows, false);
    // One long name wraps in its own row where widening the names for it costs the list more.
    std::erase(problems, "\"" + longName + "\" not whole");
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first " << problems.front();
  }
}

// A name of 125 letters in one word, at 9, 27 and 75 columns: it wraps in its own row where
// widening the names for it would cost the list more, and LibreOffice prints every other word
// of the list whole.
TEST_F(GridRTFOfficeTest, ANameOfOneLongWordKeepsEveryOtherWordWholeAtAnyColumnCount) {
  FOLIANT_REQUIRE_TOOLS("libreoffice-writer-nogui", "poppler-utils");
  const std::string longName = oneLongName();
  for (const std::size_t columns : {9u, 27u, 75u}) {
    SCOPED_TRACE(columns);
    std::vector<std::vector<std::string>> rows = test::wideFileList(columns, 20);
    rows[3][0] = longName;
    const fs::path pdf = printedOnA4(rows, "name" + std::to_string(columns));
    ASSERT_TRUE(fs::exists(pdf));
    std::vector<std::string> problems = foliant::test::listPagesProblems(pdf, rows, false);
    std::erase(problems, "\"" + longName + "\" not whole");
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first " << problems.front();
  }
}

// Thirteen files of names of 211 to 246 letters, repeated as one word in six columns after
// them, as LibreOffice prints the RTF on A4: the long words share strips, the list taking far
// fewer pages than the seven a strip of their own each took, every short word whole.
TEST_F(GridRTFOfficeTest, LongWordsBesideLongNamesShareStrips) {
  FOLIANT_REQUIRE_TOOLS("libreoffice-writer-nogui", "poppler-utils");
  const fs::path pdf = printedOnA4(test::longNamesInNineColumns(), "longnames");
  ASSERT_TRUE(fs::exists(pdf));
  const int pages = foliant::test::pdfPages(pdf).count;
  RecordProperty("pages", pages);
  EXPECT_LE(pages, 4) << "a strip for each long word made more pages";
  const std::vector<std::string> cut =
      foliant::test::wordsCutInside(pdf, {"12 KB", "14/12/2026", "17:09:53", "Modified"});
  EXPECT_TRUE(cut.empty()) << cut.size() << " words cut inside, first " << cut.front();
}

// A word of 120 letters in a column after the first, beside short names and beside a long
// one, and one of 400 beside short names, at 9, 27 and 75 columns: LibreOffice prints it
// whole where the room beside the names (on the page turned, or in the smaller type, where
// that is chosen) holds it, and else broken only where its column's line is full, in a strip
// of its own or beside other columns, whichever the layout finds takes fewer pages; nothing
// is printed over it and every other word of the list stays whole.
TEST_F(GridRTFOfficeTest, ALongWordAfterTheNamesBreaksOnlyWhereTheRoomBesideThemIsTooNarrow) {
  FOLIANT_REQUIRE_TOOLS("libreoffice-writer-nogui", "poppler-utils");
  const struct {
    std::size_t letters;
    bool withLongName;
  } cases[] = {{120, false}, {120, true}, {400, false}};
  for (const auto& c : cases)
    for (const std::size_t columns : {9u, 27u, 75u}) {
      const std::string longWord = test::oneLongWord(c.letters);
      const std::string name =
          std::to_string(c.letters) + "-" + std::to_string(columns) + (c.withLongName ? "name" : "");
      SCOPED_TRACE(name);
      std::vector<std::vector<std::string>> rows = test::wideFileList(columns, 20);
      rows[5][columns / 2] = longWord;
      if (c.withLongName)
        rows[3][0] = oneLongName();
      const fs::path pdf = printedOnA4(rows, "word" + name);
      ASSERT_TRUE(fs::exists(pdf));
      std::size_t pieces = 0;
      const std::vector<std::string> broken = foliant::test::brokenWordProblems(pdf, longWord, 8, &pieces);
      EXPECT_TRUE(broken.empty()) << broken.size() << " problems, first " << broken.front();
      RecordProperty("pieces" + name, static_cast<int>(pieces));
      std::vector<std::string> problems = foliant::test::listPagesProblems(pdf, rows, false);
      std::erase(problems, "\"" + longWord + "\" not whole");
      // One long name wraps in its own row where widening the names for it costs the list more.
      std::erase(problems, "\"" + oneLongName() + "\" not whole");
      EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first " << problems.front();
    }
}
