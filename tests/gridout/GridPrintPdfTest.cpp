// The grid printed into a PDF file through QPrinter, read back by outside programs.
#include "GridPrintTestSupport.h"
#include "GridTestSupport.h"

#include "gridout/PageColumnWidths.h"
#include "gridout/print/PrintDateTime.h"
#include "platform/print/QtPrinter.h"
#include "tests/gridout/GridTestSupport.h"
#include "tests/support/PdfWordBoxes.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace foliant {
namespace {

::testing::Environment* const qtApp = ::testing::AddGlobalTestEnvironment(new test::QtTestApp);

namespace fs = std::filesystem;

class GridPrintPdf : public test::TempFolderTest {
protected:
  GridPrintPdf() : printer(grid) {
    grid.PrintSettings() = TPrintSettings::StagingGridDefaults();
    printer.SetPrintTime(test::fixedPrintTime());
  }
  // Prints into a PDF, checks it with qpdf and returns the text of each page.
  std::vector<std::string> printToPdf() {
    const fs::path pdf = pdfFile();
    {
      auto paper = QtPrinter::toPdfFile(pdf, 300);
      printer.PrintGrid(*paper);
    }
    const auto check = test::runCommandCapturing("qpdf --check " + test::shellQuoted(pdf));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const auto text = test::runCommandCapturing("pdftotext " + test::shellQuoted(pdf) + " -");
    EXPECT_EQ(text.exitCode, 0) << text.err;
    std::vector<std::string> pages;
    std::string rest = text.out;
    for (std::size_t ff; (ff = rest.find('\f')) != std::string::npos; rest.erase(0, ff + 1))
      pages.push_back(rest.substr(0, ff));
    return pages;
  }

  [[nodiscard]] fs::path pdfFile() const { return m_dir / "grid.pdf"; }

  // The grid holds `list`, its first row the headings.
  void setList(const std::vector<std::vector<std::string>>& list) {
    const std::size_t columns = list.front().size();
    grid.SetColCount(static_cast<int>(columns));
    grid.SetRowCount(static_cast<int>(list.size()));
    grid.SetFixedRows(1);
    for (std::size_t r = 0; r < list.size(); ++r)
      for (std::size_t c = 0; c < columns; ++c)
        grid.SetCell(static_cast<int>(c), static_cast<int>(r), list[r][c]);
  }

  // `list` (its first row the headings) printed into a PDF as the output commands set the
  // page up: fit to one page wide, narrow margins.
  fs::path printedAsTheOutputCommands(const std::vector<std::vector<std::string>>& list) {
    TPrintSettings& setup = grid.PrintSettings();
    setup.FitToPage = fpShrink;
    setup.HeaderSize = setup.FooterSize = setup.LeftSize = setup.RightSize = setup.TitleSpacing = 10;
    setList(list);
    const fs::path pdf = pdfFile();
    auto paper = QtPrinter::toPdfFile(pdf, 300);
    printer.PrintGrid(*paper);
    return pdf;
  }

  static bool contains(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern));
  }

  TCellGrid grid;
  TGridPrinter printer;
};

TEST_F(GridPrintPdf, HoldsEveryCellTheDateAndTheDefaultPageNumbers) {
  test::fillGrid(grid, 3, 150);
  const auto pages = printToPdf();
  ASSERT_EQ(pages.size(), 3u);
  std::string all;
  for (const auto& p : pages)
    all += p + "\n";
  for (int r = 1; r <= 150; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_TRUE(contains(all, "\\br" + std::to_string(r) + "c" + std::to_string(c) + "\\b")) << r << "," << c;
  for (int p = 1; p <= 3; ++p) {
    EXPECT_TRUE(contains(pages[p - 1], "\\b" + std::to_string(p) + "/3\\b")) << pages[p - 1];
    EXPECT_TRUE(contains(pages[p - 1], "13/12/2026"));
  }
}

TEST_F(GridPrintPdf, ShowsTheTitleLinesAndPageXOfNAsTheOutputCommandsSetThem) {
  test::fillGrid(grid, 4, 150);
  TPrintSettings& s = grid.PrintSettings();
  s.FitToPage = fpShrink;
  s.FooterFont.style = fsItalic;
  s.FooterFont.size = 10;
  s.PagePrefix = "Page ";
  s.PageNumSep = " of ";
  s.PageNr = ppBottomRight;
  s.DateFormat = "dd/mm/yyyy hh:nn";
  s.Date = ppBottomLeft;
  s.HeaderFont.size = 18;
  s.HeaderFont.style = fsUnderline;
  s.Title = ppTopLeft;
  s.TitleLines = {"File List", "Documents", "/home/user/Documents"};
  s.JobName = "FoliantPro - Documents";
  s.HeaderSize = s.FooterSize = s.LeftSize = s.RightSize = s.TitleSpacing = 10;
  const auto pages = printToPdf();
  ASSERT_GE(pages.size(), 3u);
  const std::string total = std::to_string(pages.size());
  for (std::size_t p = 1; p <= pages.size(); ++p) {
    const std::string& page = pages[p - 1];
    EXPECT_TRUE(contains(page, "Page\\s+" + std::to_string(p) + "\\s+of\\s+" + total)) << page;
    EXPECT_TRUE(contains(page, "File List"));
    EXPECT_TRUE(contains(page, "\\bDocuments\\b"));
    EXPECT_TRUE(contains(page, "/home/user/Documents"));
    EXPECT_TRUE(contains(page, "13/12/2026 09:05"));
  }
}

// Columns whose words do not fit one page side by side even turned go in strips, the first
// column again at the left of each.
TEST_F(GridPrintPdf, NumbersTheStripsOfAWideGridPageDashStrip) {
  test::fillGrid(grid, 12, 100);
  for (int c = 0; c < 12; ++c)
    grid.SetCell(c, 1, "a_rather_long_cell_text_without_a_break_number_" + std::to_string(c));
  const auto pages = printToPdf();
  ASSERT_GE(pages.size(), 4u);
  EXPECT_TRUE(contains(pages[0], "\\b1-1\\b")) << pages[0];
  EXPECT_TRUE(contains(pages[1], "\\b2-1\\b")) << pages[1];
  // Every strip has as many pages as the first one.
  const auto second =
      std::find_if(pages.begin(), pages.end(), [](const std::string& p) { return contains(p, "\\b1-2\\b"); });
  ASSERT_NE(second, pages.end());
  const auto perStrip = static_cast<std::size_t>(second - pages.begin());
  ASSERT_EQ(pages.size() % perStrip, 0u);
  EXPECT_TRUE(contains(pages[perStrip - 1], "\\b" + std::to_string(perStrip) + "-1\\b"));
  EXPECT_TRUE(contains(pages[0], "Head0"));
  EXPECT_TRUE(contains(*second, "Head0")) << "the first column again";
  EXPECT_TRUE(contains(*second, "\\br2c0\\b"));
  EXPECT_FALSE(contains(*second, "Head1\\b"));
}

// A file list with one very long name, printed as the output commands set it up (fit to the
// page width): the name's column is capped at a share of the page and the name wraps inside
// its cell, so the page keeps a readable type and no text runs into a neighbour.
TEST_F(GridPrintPdf, OneLongNameWrapsInItsCellAndTheRestStaysReadable) {
  const char* heads[] = {"Name", "Size", "Type", "Modified", "Created", "Accessed", "Attributes", "Folder"};
  const int rows = 120;
  grid.SetColCount(8);
  grid.SetRowCount(rows + 1);
  grid.SetFixedRows(1);
  for (int c = 0; c < 8; ++c)
    grid.SetCell(c, 0, heads[c]);
  for (int r = 1; r <= rows; ++r) {
    const std::string n = std::to_string(r);
    const std::string cells[] = {"document-" + n + ".txt", n + " KB", "Microsoft Excel Worksheet", "13/12/2026 09:05",
                                 "01/02/2025 10:11", "13/12/2026 09:06", "A", "/home/user/folder" + n};
    for (int c = 0; c < 8; ++c)
      grid.SetCell(c, r, cells[c]);
  }
  std::string longName; // 250 characters: the words "w01" to "w61", then "w6.txt"
  for (int w = 1; longName.size() < 246; ++w)
    longName += (w < 10 ? "w0" : "w") + std::to_string(w) + " ";
  longName.resize(246);
  longName += ".txt";
  ASSERT_EQ(longName.size(), 250u);
  grid.PrintSettings().FitToPage = fpShrink;

  // The rows on the first page and the height of the words of one name there.
  const auto firstPage = [&] {
    const auto pages = printToPdf();
    int count = 0;
    for (int r = 1; r <= rows && !pages.empty(); ++r)
      count += contains(pages[0], "\\bdocument-" + std::to_string(r) + "\\.txt\\b") ? 1 : 0;
    double height = 0;
    for (const test::PdfWord& word : test::pdfWordBoxes(pdfFile(), 1))
      if (word.text == "document-5.txt")
        height = word.yMax - word.yMin;
    return std::pair{count, height};
  };
  const auto [plainRows, plainHeight] = firstPage();
  grid.SetCell(0, 3, longName);
  const auto [rowsOnFirstPage, height] = firstPage();
  // The name's column takes at most its share of the page, so fitting the page shrinks the
  // type a little (about a fifth here), never to a fraction as the whole name's width would.
  EXPECT_GE(rowsOnFirstPage, 40);
  EXPECT_LE(rowsOnFirstPage, plainRows + 10);
  EXPECT_GT(height, plainHeight * 0.75) << "type of " << height << " points, " << plainHeight << " without the name";
  const std::string page = test::runCommand("pdftotext -l 1 " + test::shellQuoted(pdfFile()) + " - 2>/dev/null");
  for (int w = 1; w <= 61; ++w)
    EXPECT_TRUE(contains(page, (w < 10 ? "\\bw0" : "\\bw") + std::to_string(w) + "\\b")) << w;

  const std::vector<test::PdfWord> words = test::pdfWordBoxes(pdfFile(), 1);
  EXPECT_GT(words.size(), 40u * 8u);
  const std::vector<std::string> overlaps = test::overlappingWords(words);
  EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps, first " << overlaps.front();
}

// Lists of 27 and 75 columns printed as the output commands set the page up (fit to one page
// wide, on a portrait page): the list turns its own pages or takes the smaller type where
// that saves pages, no word of a cell or heading is broken inside, nothing lies past the
// page's edge, and every page of every strip carries the names; the printer stays portrait.
// A narrow list prints as it did: upright, in one strip, in the type set up.
TEST_F(GridPrintPdf, WideListsGoInStripsWithTheNamesOnEveryPage) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf");
  TPrintSettings& setup = grid.PrintSettings();
  setup.FitToPage = fpShrink;
  setup.PagePrefix = "Page ";
  setup.PageNumSep = " of ";
  setup.HeaderSize = setup.FooterSize = setup.LeftSize = setup.RightSize = setup.TitleSpacing = 10;
  double typeHeight = 0; // of the headings in the type set up
  for (const std::size_t columns : {5u, 27u, 75u}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    const std::vector<std::vector<std::string>> list = test::wideFileList(columns, 60);
    setList(list);
    const fs::path pdf = pdfFile();
    auto paper = QtPrinter::toPdfFile(pdf, 300);
    ASSERT_EQ(paper->orientation(), PrinterOrientation::Portrait);
    printer.PrintGrid(*paper);
    EXPECT_EQ(paper->orientation(), PrinterOrientation::Portrait) << "the printer as set up";
    paper.reset();
    const auto check = test::runCommandCapturing("qpdf --check " + test::shellQuoted(pdf));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    const std::vector<std::string> problems = test::listPagesProblems(pdf, list, false);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first " << problems.front();
    const test::PdfPages pages = test::pdfPages(pdf);
    const std::string text = test::runCommand("pdftotext " + test::shellQuoted(pdf) + " - 2>/dev/null");
    const std::vector<test::PdfWord> first = test::pdfWordBoxes(pdf, 1);
    const auto name = std::find_if(first.begin(), first.end(), [](const test::PdfWord& w) { return w.text == "Name"; });
    ASSERT_NE(name, first.end());
    if (columns == 5) {
      typeHeight = name->yMax - name->yMin;
      EXPECT_LT(pages.width, pages.height) << "upright";
      EXPECT_FALSE(contains(text, "\\b1-1\\b")) << "one strip";
      EXPECT_TRUE(contains(text, "Page 1 of " + std::to_string(pages.count))) << text;
    } else {
      // Turned, or upright in the smaller type where that takes fewer pages.
      EXPECT_TRUE(pages.width > pages.height || name->yMax - name->yMin < typeHeight * 0.9)
          << "the list turned its own pages or took the smaller type";
      EXPECT_TRUE(contains(text, "\\b1-2\\b")) << "strips";
      for (int page = 1; page <= pages.count; ++page) {
        const std::vector<test::PdfWord> words = test::pdfWordBoxes(pdf, page);
        const std::vector<std::string> overlaps = test::overlappingWords(words);
        EXPECT_TRUE(overlaps.empty()) << "page " << page << ": " << overlaps.size() << " overlaps, first "
                                      << overlaps.front();
      }
    }
  }
}

// A name of one word wider than two fifths of the page at 5 columns, and paths as long as real
// ones at 27 and 75, printed as the output commands set the page up: pdftotext finds every
// word of every cell whole.
TEST_F(GridPrintPdf, LongWordsStayWholeWhereThePageHasRoomForThem) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf");
  for (const std::size_t columns : {5u, 27u, 75u}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    std::vector<std::vector<std::string>> list = test::wideFileList(columns, 30);
    if (columns == 5) {
      list[3][0] = test::longNameOfOneWord();
    } else {
      for (std::size_t c = 1; c < columns; c += 9)
        list[5][c] = "/usr/share/doc/libreoffice-common/examples/templates/letter-a4.ott";
    }
    const fs::path pdf = printedAsTheOutputCommands(list);
    const std::vector<std::string> problems = test::listPagesProblems(pdf, list, false);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first " << problems.front();
  }
}

// A word of 120 letters and one of 400 in a column after the first, beside short names and
// beside a long one, at 9, 27 and 75 columns, printed as the output commands set the page up:
// whole where the room beside the names holds it, else broken only where its column's line is
// full, in a strip of its own or beside other columns, whichever the layout finds takes fewer
// pages; nothing is printed over it and every other word of the list stays whole.
TEST_F(GridPrintPdf, ALongWordAfterTheNamesBreaksOnlyWhereTheRoomBesideThemIsTooNarrow) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf");
  for (const std::size_t letters : {120u, 400u})
    for (const bool withLongName : {false, true})
      for (const std::size_t columns : {9u, 27u, 75u}) {
        const std::string longWord = test::oneLongWord(letters);
        const std::string name = std::to_string(letters) + "-" + std::to_string(columns) + (withLongName ? "name" : "");
        SCOPED_TRACE(name);
        std::vector<std::vector<std::string>> list = test::wideFileList(columns, 30);
        list[5][columns / 2] = longWord;
        if (withLongName)
          list[3][0] = test::longNameOfOneWord();
        const fs::path pdf = printedAsTheOutputCommands(list);
        std::size_t pieces = 0;
        const std::vector<std::string> broken = test::brokenWordProblems(pdf, longWord, 8, &pieces);
        EXPECT_TRUE(broken.empty()) << broken.size() << " problems, first " << broken.front();
        RecordProperty("pieces" + name, static_cast<int>(pieces));
        std::vector<std::string> problems = test::listPagesProblems(pdf, list, false);
        std::erase(problems, "\"" + longWord + "\" not whole");
        // One long name wraps in its own row where widening the names for it costs the list more.
        std::erase(problems, "\"" + test::longNameOfOneWord() + "\" not whole");
        EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first " << problems.front();
      }
}

// Thirteen files of names of 211 to 246 letters, repeated as one word in six columns after
// them, printed as the output commands set the page up: a strip of their own for the long
// words took seven pages; sharing strips, the list takes far fewer, every short word whole.
TEST_F(GridPrintPdf, LongWordsBesideLongNamesShareStrips) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf");
  const fs::path pdf = printedAsTheOutputCommands(test::longNamesInNineColumns());
  const int pages = test::pdfPages(pdf).count;
  RecordProperty("pages", pages);
  EXPECT_LE(pages, 4) << "a strip for each long word made more pages";
  const std::vector<std::string> cut = test::wordsCutInside(pdf, {"12 KB", "14/12/2026", "17:09:53", "Modified"});
  EXPECT_TRUE(cut.empty()) << cut.size() << " words cut inside, first " << cut.front();
}

// Folders 20 levels deep below a root as deep, in nine columns, printed as the output
// commands set the page up: paths wider than the page break only after a solidus, and no
// heading or other word is cut inside.
TEST_F(GridPrintPdf, DeepPathsBreakBetweenTheirFoldersOnly) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf");
  TPrintSettings& setup = grid.PrintSettings();
  setup.FitToPage = fpShrink;
  setup.HeaderSize = setup.FooterSize = setup.LeftSize = setup.RightSize = setup.TitleSpacing = 10;
  const std::vector<std::vector<std::string>> list = test::deepFolderList(test::deepFolders("/srv/shared/departments/").back());
  setList(list);
  const fs::path pdf = pdfFile();
  {
    auto paper = QtPrinter::toPdfFile(pdf, 300);
    printer.PrintGrid(*paper);
  }
  const std::vector<std::string> problems = test::listPagesProblems(pdf, list, false);
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first " << problems.front();
  std::vector<std::string> texts;
  for (const std::vector<std::string>& row : list)
    texts.insert(texts.end(), row.begin(), row.end());
  const std::vector<std::string> cut = test::cutWordBeginnings(pdf, texts);
  EXPECT_TRUE(cut.empty()) << cut.size() << " words cut inside, first " << cut.front();
}

// A list long enough that its texts are measured on every second row, printed as the output
// commands set the page up (fit to one page wide): a name of one word in a row the sample
// left out, a little wider than every name measured, still prints whole.
TEST_F(GridPrintPdf, ANameInARowTheSampleLeftOutIsNotCut) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf");
  std::vector<std::vector<std::string>> list{{"Name", "Size", "Type"}};
  for (int i = 0; list.size() < 2 * static_cast<std::size_t>(kWidthSampleRows) + 10; ++i)
    list.push_back({"dir_" + std::string(32, static_cast<char>('a' + i % 6)) + ".html", "12 KB", "HTML Document"});
  const std::string wider = "dir_e1dbc8ba94a86723d4c32227b7c46099wide.html";
  list[3][0] = wider;
  const fs::path pdf = printedAsTheOutputCommands(list);
  const std::vector<test::PdfWord> words = test::pdfWordBoxes(pdf, 1);
  EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == wider; }))
      << wider << " whole on the first page";
}

} // namespace
} // namespace foliant
