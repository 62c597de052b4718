// The grid printed into a PDF file through QPrinter, read back by outside programs.
#include "GridPrintTestSupport.h"
#include "GridTestSupport.h"

#include "gridout/print/PrintDateTime.h"
#include "platform/print/QtPrinter.h"
#include "tests/support/PdfWordBoxes.h"
#include "tests/support/QtTestApp.h"

#include <gtest/gtest.h>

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

TEST_F(GridPrintPdf, NumbersTheStripsOfAWideGridPageDashStrip) {
  test::fillGrid(grid, 12, 100);
  for (int c = 0; c < 12; ++c)
    grid.SetCell(c, 1, "a rather long cell text number " + std::to_string(c));
  const auto pages = printToPdf();
  ASSERT_GE(pages.size(), 4u);
  EXPECT_TRUE(contains(pages[0], "\\b1-1\\b")) << pages[0];
  EXPECT_TRUE(contains(pages[1], "\\b2-1\\b")) << pages[1];
  // Every strip has as many pages as the first one.
  const std::size_t perStrip = pages.size() / 3;
  const std::size_t secondStrip = perStrip;
  ASSERT_EQ(pages.size() % perStrip, 0u);
  EXPECT_TRUE(contains(pages[secondStrip], "\\b1-2\\b")) << pages[secondStrip];
  EXPECT_TRUE(contains(pages[secondStrip - 1], "\\b" + std::to_string(perStrip) + "-1\\b"));
  EXPECT_TRUE(contains(pages[0], "Head0"));
  EXPECT_FALSE(contains(pages[secondStrip], "Head0"));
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

} // namespace
} // namespace foliant
