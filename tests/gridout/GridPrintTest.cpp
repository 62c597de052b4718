// The grid print engine on the in-memory printer: pagination, strips, fitting, page texts,
// the preview's kept layout and failures of the print job.
#include "GridPrintTestSupport.h"

#include "tests/support/Gate.h"

#include "gridout/PageColumnWidths.h"
#include "gridout/print/PrintDateTime.h"
#include "platform/gfx/EmfRecorder.h"
#include "platform/gfx/MeasuringCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <numeric>
#include <thread>

namespace foliant {
namespace {

using test::fillGrid;
using test::pageHas;
using test::pageTexts;

class GridPrint : public ::testing::Test {
protected:
  GridPrint() : printer(grid) {
    fillGrid(grid, 3, 150);
    printer.SetPrintTime(test::fixedPrintTime());
  }

  std::vector<std::vector<std::uint8_t>> print() {
    printer.PrintGrid(paper);
    return paper.pages();
  }

  // One preview page recorded at the printer's resolution, the page rectangle as the
  // preview window passes it.
  std::vector<std::uint8_t> preview(int page) {
    const DeviceInfo device = paper.caps().device();
    EmfRecorder canvas(device);
    printer.SetPreviewPage(page);
    printer.DrawPreviewPage(canvas, paper.caps().pageRect());
    return canvas.finish();
  }

  std::vector<int> columnWidths() {
    std::vector<int> widths;
    printer.Events().OnPrintSetColumnWidth = [&](int, int& w) { widths.push_back(w); };
    print();
    printer.Events().OnPrintSetColumnWidth = nullptr;
    return widths;
  }

  TCellGrid grid;
  TGridPrinter printer;
  FakePrinter paper;
};

TEST_F(GridPrint, PrintsEveryCellOnceAcrossPages) {
  const auto pages = print();
  ASSERT_GT(pages.size(), 2u);
  EXPECT_EQ(printer.PrintPageCount(), static_cast<int>(pages.size()));
  EXPECT_EQ(paper.finishedJobs(), 1);
  std::map<std::string, int> seen;
  for (const auto& page : pages)
    for (const std::string& t : pageTexts(page))
      ++seen[t];
  for (int r = 1; r <= 150; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(seen["r" + std::to_string(r) + "c" + std::to_string(c)], 1) << r << "," << c;
  EXPECT_EQ(seen["Head0"], 1); // fixed rows are not repeated unless asked
}

TEST_F(GridPrint, RepeatsFixedRowsAtTheTopOfEveryPage) {
  grid.PrintSettings().RepeatFixedRows = true;
  const auto pages = print();
  ASSERT_GT(pages.size(), 1u);
  for (const auto& page : pages) {
    const auto texts = pageTexts(page);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Head0");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Head0"), 1); // page 1: only as part of the range
  }
}

TEST_F(GridPrint, PreviewPagesAreThePrintedPages) {
  const auto printed = print();
  for (int p = static_cast<int>(printed.size()); p >= 1; --p)
    EXPECT_EQ(pageTexts(preview(p)), pageTexts(printed[static_cast<std::size_t>(p) - 1])) << "page " << p;
  EXPECT_EQ(printer.PrintPageCount(), static_cast<int>(printed.size()));
}

TEST_F(GridPrint, PreviewLaysOutOnceUntilTheSetupChanges) {
  int widthEvents = 0;
  int heightEvents = 0;
  printer.Events().OnPrintSetColumnWidth = [&](int, int&) { ++widthEvents; };
  printer.Events().OnPrintSetRowHeight = [&](int, int&) { ++heightEvents; };
  (void)preview(1);
  EXPECT_EQ(widthEvents, 3);
  const int pages = printer.PrintPageCount();
  ASSERT_GT(pages, 2);
  heightEvents = 0;
  const auto last = preview(pages);
  EXPECT_EQ(widthEvents, 3);                      // no new layout for another page
  EXPECT_LT(heightEvents, 150 / (pages - 1) + 5); // only the rows of the page shown
  EXPECT_TRUE(pageHas(last, "r150c2"));

  grid.PrintSettings().RowSpacing = 40;
  (void)preview(1);
  EXPECT_EQ(widthEvents, 6);
  EXPECT_GT(printer.PrintPageCount(), pages);
}

// Laid out on another thread, each page is kept as it comes: meanwhile the pages there are
// can be drawn (their numbers without a total, which is not known yet) and a later one is
// not drawn; invalidating the layout stops the worker at its next page.
TEST_F(GridPrint, APreviewLaidOutOnAnotherThreadIsDrawnAsItGrows) {
  grid.PrintSettings().PageNr = ppBottomRight;
  grid.PrintSettings().PageNumSep = "/";
  const auto layOutOnAWorker = [&](int holdAtPage, test::Gate& gate, std::atomic<int>& calls) {
    return std::thread([&, holdAtPage] {
      MeasuringCanvas canvas(paper.caps().device());
      printer.LayOutPreview(canvas, paper.caps().pageRect(), [&](int pages) {
        ++calls;
        if (pages == holdAtPage)
          gate.wait();
        return true;
      });
    });
  };
  test::Gate held;
  std::atomic<int> calls = 0;
  std::thread worker = layOutOnAWorker(2, held, calls);
  ASSERT_TRUE(held.waitUntilReached());
  EXPECT_EQ(printer.PreviewPagesLaidOut(), 2);
  EXPECT_FALSE(printer.PreviewLayoutComplete());
  const auto second = preview(2);
  EXPECT_TRUE(pageHas(second, "  2 ")) << ::testing::PrintToString(pageTexts(second));
  EXPECT_EQ(printer.PrintPageCount(), 2);
  EXPECT_TRUE(pageTexts(preview(3)).empty());
  held.open();
  worker.join();
  EXPECT_TRUE(printer.PreviewLayoutComplete());
  EXPECT_TRUE(pageHas(preview(2), "  2/3 "));
  EXPECT_EQ(printer.PrintPageCount(), 3);

  printer.InvalidateLayout();
  test::Gate stopped;
  std::atomic<int> callsAfter = 0;
  worker = layOutOnAWorker(1, stopped, callsAfter);
  ASSERT_TRUE(stopped.waitUntilReached());
  printer.InvalidateLayout();
  stopped.open();
  worker.join();
  EXPECT_EQ(callsAfter, 1);
  EXPECT_EQ(printer.PreviewPagesLaidOut(), 0);
}

// A long grid's columns are as wide as the widest text among a sample of its rows; a longer
// text on a row left out of the sample wraps in its cell, every word printed, rather than
// being cut off, and the texts of the sample stay on one line. Words are measured in every
// row: one on a row left out of the sample stays whole.
TEST_F(GridPrint, ALongGridSizesItsColumnsFromASampleAndWrapsTheTextsBeyondIt) {
  fillGrid(grid, 2, 3 * kWidthSampleRows); // every third row measured, from row 0
  ASSERT_EQ(WidthSampleStep(grid.RowCount()), 3);
  const std::string longName = "a name far longer than any text of the sample";
  grid.SetCell(0, 1001, longName);
  const std::string longWord = "Markdowndocumentapplication";
  grid.SetCell(1, 2002, longWord + " log");
  const auto pages = print();
  const auto withRow = std::find_if(pages.begin(), pages.end(), [](const auto& page) { return pageHas(page, "r1001c1"); });
  ASSERT_NE(withRow, pages.end());
  const std::vector<std::string> texts = pageTexts(*withRow);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), longName), 0) << "not wrapped";
  std::string printed = " ";
  for (const std::string& t : texts)
    printed += t + " ";
  for (const char* word : {"a", "name", "far", "longer", "than", "any", "text", "of", "the", "sample"})
    EXPECT_NE(printed.find(std::string(" ") + word + " "), std::string::npos) << word << " in " << printed;
  EXPECT_TRUE(pageHas(*withRow, "r1002c0"));
  const auto withWord = std::find_if(pages.begin(), pages.end(), [](const auto& page) { return pageHas(page, "r2002c0"); });
  ASSERT_NE(withWord, pages.end());
  EXPECT_TRUE(pageHas(*withWord, longWord)) << "the word whole on its line";
}

TEST_F(GridPrint, PrintedCellLinesArePaperWidthsAndPreviewLinesHairlines) {
  fillGrid(grid, 2, 3);
  const auto penWidths = [](const std::vector<std::uint8_t>& page) {
    std::vector<int> widths;
    for (EmfRecordView r : EmfReader(page))
      if (r.type() == EMR_CREATEPEN || r.type() == EMR_EXTCREATEPEN)
        widths.push_back(decodeCreatePen(r).pen.width);
    return widths;
  };
  const auto printed = penWidths(print().front());
  const auto previewed = penWidths(preview(1));
  // 0.1 mm per screen pixel at 96 dpi, rounded: 3 units on paper, 1 in the preview.
  EXPECT_NE(std::find(printed.begin(), printed.end(), 3), printed.end());
  EXPECT_NE(std::find(previewed.begin(), previewed.end(), 1), previewed.end());
  EXPECT_EQ(std::find(previewed.begin(), previewed.end(), 3), previewed.end());
}

TEST_F(GridPrint, CellsPrintTheTextTheirKindGives) {
  fillGrid(grid, 3, 4);
  grid.SetCell(0, 1, "=HYPERLINK(\"/tmp/a\")", ckFormula);
  grid.SetShownText(0, 1, "/tmp/a");
  grid.SetCell(1, 1, "<b>bold</b> text", ckMarkup);
  grid.SetCell(2, 1, "https://example.org/x");
  grid.URLSettings().URLShow = true;
  grid.SetCell(0, 2, "line one\r\nline two");
  grid.SetCell(1, 2, "first\r\nsecond"); // one line only without multi-line cells...
  grid.SetCellStyle(1, 2, TCellStyle{.WordWrap = true}); // ...unless the cell wraps
  grid.SetCell(2, 2, "tab\tname\x01"); // a tab has no place on a printed line: a mark
  grid.SetCell(0, 3, "merged over two columns");
  grid.SetCell(1, 3, "covered");
  grid.MergeCells(0, 3, 2, 1);
  grid.SaveOptions().Multilinecells = true;
  const auto page = print().front();
  for (const char* text : {"=HYPERLINK(\"/tmp/a\")", "bold text", "example.org/x", "line one", "line two", "first",
                           "second", "merged over two columns", "tab\xE2\x86\x92name\xEF\xBF\xBD"})
    EXPECT_TRUE(pageHas(page, text)) << text;
  EXPECT_FALSE(pageHas(page, "covered"));
  EXPECT_FALSE(pageHas(page, "/tmp/a"));

  grid.SaveOptions().Multilinecells = false;
  const auto single = print().front();
  EXPECT_TRUE(pageHas(single, "line one"));
  EXPECT_FALSE(pageHas(single, "line two"));
  EXPECT_TRUE(pageHas(single, "second"));
}

TEST_F(GridPrint, WrapsCellsInTheirScreenWidthWithoutAutoSize) {
  fillGrid(grid, 2, 2);
  grid.SetColWidth(0, 60);
  grid.SetCell(0, 1, "several words that cannot fit one narrow column");
  grid.SetWordWrap(true);
  grid.PrintSettings().NoAutoSize = true;
  const auto texts = pageTexts(print().front());
  const auto words = std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
    return t.find("several") != std::string::npos || t.find("column") != std::string::npos;
  });
  EXPECT_EQ(words, 2); // the first and the last word on different lines
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "several words that cannot fit one narrow column"), texts.end());
}

// ---- Page texts -------------------------------------------------------------------------

struct PageTextCase {
  const char* name;
  int rows;
  std::string prefix;
  std::string separator;
  int numberOffset;
  int totalOffset;
  std::vector<std::string> expected; // page-number texts of pages 1, 2, ...
};

class PageNumbers : public GridPrint, public ::testing::WithParamInterface<PageTextCase> {};

TEST_P(PageNumbers, FollowThePageSetup) {
  const PageTextCase& c = GetParam();
  fillGrid(grid, 3, c.rows);
  TPrintSettings& s = grid.PrintSettings();
  s.PageNr = ppBottomRight;
  s.PagePrefix = c.prefix;
  s.PageNumSep = c.separator;
  s.PageNumberOffset = c.numberOffset;
  s.MaxPagesOffset = c.totalOffset;
  const auto pages = print();
  ASSERT_EQ(pages.size(), c.expected.size());
  for (std::size_t i = 0; i < pages.size(); ++i)
    EXPECT_TRUE(pageHas(pages[i], c.expected[i])) << "page " << i + 1 << " wants \"" << c.expected[i] << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    GridPrint, PageNumbers,
    ::testing::Values(
        PageTextCase{"Defaults", 150, "", "/", 0, 0, {"  1/3 ", "  2/3 ", "  3/3 "}},
        PageTextCase{"OutputCommands", 150, "Page ", " of ", 0, 0,
                     {" Page  1 of 3 ", " Page  2 of 3 ", " Page  3 of 3 "}},
        PageTextCase{"OnePageShowsNoTotal", 5, "Page ", " of ", 0, 0, {" Page  1 "}},
        PageTextCase{"NoSeparatorNoTotal", 150, "", "", 0, 0, {"  1 ", "  2 ", "  3 "}},
        PageTextCase{"Offsets", 150, "", "/", 10, 20, {"  11/23 ", "  12/23 ", "  13/23 "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridPrint, AGridWiderThanThePageIsPrintedInStripsNumberedPageDashStrip) {
  fillGrid(grid, 4, 150);
  grid.PrintSettings().PageNr = ppBottomRight;
  grid.PrintSettings().PageNumSep = " of ";
  grid.PrintSettings().PageNumberOffset = 7; // ignored in the strip form
  grid.PrintSettings().UseFixedWidth = true;
  grid.PrintSettings().FixedWidth = 1500; // 15 cm: one column fits, a strip takes two
  const auto pages = print();
  ASSERT_EQ(pages.size(), 6u);
  const char* expected[] = {"  1-1 ", "  2-1 ", "  3-1 ", "  1-2 ", "  2-2 ", "  3-2 "};
  for (std::size_t i = 0; i < pages.size(); ++i)
    EXPECT_TRUE(pageHas(pages[i], expected[i])) << "page " << i + 1;
  EXPECT_TRUE(pageHas(pages[0], "Head0"));
  EXPECT_TRUE(pageHas(pages[0], "Head1"));
  EXPECT_TRUE(pageHas(pages[3], "Head2"));
  EXPECT_TRUE(pageHas(pages[3], "Head3"));
  EXPECT_FALSE(pageHas(pages[3], "Head0"));
}

TEST_F(GridPrint, JoinsItemsOfOnePositionWithBlanks) {
  fillGrid(grid, 2, 2);
  TPrintSettings& s = grid.PrintSettings();
  s.Date = ppTopLeft;
  s.Time = ppTopLeft;
  s.Title = ppTopRight;
  s.TitleLines = {"File List", "docs", "/home/user/docs"};
  const std::string date = FormatPrintDateTime("dd/mm/yyyy", test::fixedPrintTime());
  EXPECT_EQ(date, "13/12/2026");
  auto page = print().front();
  EXPECT_TRUE(pageHas(page, date + " 09:05 "));
  EXPECT_TRUE(pageHas(page, "File List")); // first title line at the title's position
  EXPECT_TRUE(pageHas(page, "docs"));
  EXPECT_TRUE(pageHas(page, "/home/user/docs"));

  s.Date = ppTopRight;
  s.Time = ppTopRight;
  s.TitleText = "One line"; // replaces the title lines
  page = print().front();
  EXPECT_TRUE(pageHas(page, " 09:05 " + date + " One line"));
  EXPECT_FALSE(pageHas(page, "docs"));
}

// ---- Fitting ----------------------------------------------------------------------------

TEST_F(GridPrint, FitsColumnsToThePageWidthAsTheRuleSays) {
  fillGrid(grid, 3, 3);
  grid.PrintSettings().LeftSize = 100;
  grid.PrintSettings().RightSize = 100;
  const std::vector<int> natural = columnWidths();
  grid.PrintSettings().FitToPage = fpShrink;
  EXPECT_EQ(columnWidths(), natural); // a narrow grid is not enlarged
  grid.PrintSettings().FitToPage = fpAlways;
  const std::vector<int> fitted = columnWidths();
  const int spacing = 20;
  const int total = std::accumulate(fitted.begin(), fitted.end(), 0) + 3 * spacing;
  const int room = 2015 - 100 - 100; // the fake printer's page is 2015 units wide
  EXPECT_LE(total, room);
  EXPECT_GT(total, room - 3);
  EXPECT_GT(fitted[0], natural[0]);
}

TEST_F(GridPrint, AFitFactorOfZeroOrLessIsNotUsed) {
  fillGrid(grid, 3, 3);
  const std::vector<int> natural = columnWidths();
  grid.PrintSettings().FitToPage = fpAlways;
  grid.PrintSettings().LeftSize = 1500; // margins wider than the page: nothing to fit into
  grid.PrintSettings().RightSize = 1500;
  EXPECT_EQ(columnWidths(), natural);
  grid.PrintSettings().LeftSize = 0;
  grid.PrintSettings().RightSize = 0;
  grid.PrintSettings().FitToPage = fpCustom;
  printer.Events().OnFitToPage = [](double& s, bool&) { s = 0; };
  EXPECT_EQ(columnWidths(), natural);
  printer.Events().OnFitToPage = [](double& s, bool&) { s = -3; };
  EXPECT_EQ(columnWidths(), natural);
  printer.Events().OnFitToPage = [](double&, bool& allow) { allow = false; };
  EXPECT_EQ(columnWidths(), natural);
  // Every printed font keeps a height: a zero height would mean the device's default size.
  for (EmfRecordView r : EmfReader(paper.pages().front()))
    if (r.type() == EMR_EXTCREATEFONTINDIRECTW) {
      EXPECT_LT(decodeExtCreateFont(r).font.height, 0);
    }
  EXPECT_TRUE(pageHas(paper.pages().front(), "r3c2"));
}

TEST_F(GridPrint, AVeryWideGridShrinksButKeepsReadableFonts) {
  fillGrid(grid, 60, 3);
  grid.PrintSettings().FitToPage = fpShrink;
  const auto pages = print();
  for (EmfRecordView r : EmfReader(pages.front()))
    if (r.type() == EMR_EXTCREATEFONTINDIRECTW) {
      EXPECT_LT(decodeExtCreateFont(r).font.height, 0);
    }
  EXPECT_TRUE(pageHas(pages.back(), "r3c59"));
}

// ---- Page range and the print job -------------------------------------------------------

TEST_F(GridPrint, AJobFailingHalfWayIsAbortedAndReported) {
  printer.Events().OnPrintPageDone = [&](Canvas&, int, int, int page, int, int) {
    if (page == 1)
      paper.failNext(true); // the printer refuses the second page
  };
  EXPECT_THROW(printer.PrintGrid(paper), PrinterError);
  EXPECT_FALSE(paper.printing());
  EXPECT_EQ(paper.abortedJobs(), 1);
  EXPECT_EQ(paper.finishedJobs(), 0);
  EXPECT_TRUE(paper.pages().empty());
}

TEST_F(GridPrint, ThePrintStartHandlerChoosesThePages) {
  printer.Events().OnPrintStart = [](int pages, int& from, int& to) {
    EXPECT_EQ(pages, 3);
    from = to = 2;
  };
  grid.PrintSettings().PageNr = ppBottomRight;
  auto pages = print();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pageHas(pages[0], "  2/3 "));
  EXPECT_EQ(printer.PrintPageCount(), 2);

  printer.Events().OnPrintStart = [](int, int& from, int&) { from = 0; };
  printer.PrintGrid(paper);
  EXPECT_EQ(paper.finishedJobs(), 1); // nothing more was printed
  EXPECT_EQ(paper.abortedJobs(), 0);
}

TEST_F(GridPrint, ACancelledPageEndsThePrint) {
  printer.Events().OnPrintCancel = [](int page, bool& cancel) { cancel = page == 2; };
  EXPECT_EQ(print().size(), 2u);
}

TEST_F(GridPrint, FastPrintNumbersAgainstTheLargestTotalWithoutOverflow) {
  grid.PrintSettings().PageNr = ppBottomRight;
  grid.PrintSettings().MaxPagesOffset = 5;
  printer.SetFast(true);
  const auto pages = print();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(pageHas(pages[0], "  1/2147483652 "));
}

TEST_F(GridPrint, PrintsTheSelectionOnly) {
  struct Case {
    TGridRect selection;
    bool selectedRowsCols; // else the selection rectangle
    std::vector<std::string> printed;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      // Selected rows take all the room; the others take none.
      {{0, 10, 2, 12}, true, {"r10c0", "r11c2", "r12c1"}, {"r9c0", "r13c0"}},
      // A selection reaching past the grid prints what lies inside.
      {{1, 140, 10, 400}, false, {"r140c1", "r150c2"}, {"r150c0", "r139c1"}},
  };
  for (const Case& c : cases) {
    grid.SetSelection(c.selection);
    if (c.selectedRowsCols)
      printer.PrintGridSelectedRowsCols(paper);
    else
      printer.PrintGridSelection(paper);
    ASSERT_EQ(paper.pages().size(), 1u);
    for (const std::string& t : c.printed)
      EXPECT_TRUE(pageHas(paper.pages()[0], t)) << t;
    for (const std::string& t : c.left)
      EXPECT_FALSE(pageHas(paper.pages()[0], t)) << t;
  }
}

// A list whose words do not fit a portrait page side by side turns its own pages where that
// saves strips, and the preview shows those pages on the paper turned; the printer keeps the
// orientation set up. A page setup that keeps the printer's orientation, or a landscape
// page, is not turned. Every page carries the names.
TEST_F(GridPrint, AWideListTurnsItsOwnPagesAndThePreviewShowsThemTurned) {
  fillGrid(grid, 14, 60);
  for (int c = 1; c < 14; ++c)
    for (int r = 1; r <= 60; ++r)
      grid.SetCell(c, r, "14/12/2026 17:09:53");
  struct Case {
    const char* name;
    PrinterOrientation setUp;
    bool keepsOrientation;
    bool landscapePages;
  };
  const Case cases[] = {{"portrait", PrinterOrientation::Portrait, false, true},
                        {"the printer's orientation kept", PrinterOrientation::Portrait, true, false},
                        {"landscape", PrinterOrientation::Landscape, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.PrintSettings().UseDefaultOrientation = c.keepsOrientation;
    grid.PrintSettings().Orientation = c.setUp == PrinterOrientation::Landscape ? poLandscape : poPortrait;
    paper.setOrientation(c.setUp);
    const auto printed = print();
    EXPECT_EQ(paper.orientation(), c.setUp) << "the printer as set up";
    ASSERT_FALSE(printed.empty());
    for (std::size_t p = 0; p < printed.size(); ++p) {
      const Size size = EmfReader(printed[p]).header().devicePixels;
      EXPECT_EQ(size.cx > size.cy, c.landscapePages) << "page " << p + 1;
      const std::vector<std::string> texts = pageTexts(printed[p]);
      EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.ends_with("c0"); }))
          << "names on page " << p + 1;
    }
    const std::optional<PrinterCaps> turned = printer.TurnedPage(paper);
    EXPECT_EQ(turned.has_value(), c.setUp == PrinterOrientation::Portrait && !c.keepsOrientation);
    printer.SetPreviewTurnedPage(turned ? turned->pageRect() : Rect{});
    for (int p = static_cast<int>(printed.size()); p >= 1; --p)
      EXPECT_EQ(pageTexts(preview(p)), pageTexts(printed[static_cast<std::size_t>(p) - 1])) << "page " << p;
    EXPECT_EQ(printer.PreviewPageTurned(), turned.has_value());
    EXPECT_EQ(paper.orientation(), c.setUp);
  }
}

// Columns with neither heading nor text in any row print nothing, not even as empty columns
// at the end of the last strip: the pages are those of the list without them.
TEST_F(GridPrint, ColumnsWithoutHeadingOrTextAreLeftOut) {
  fillGrid(grid, 14, 40);
  for (int c = 1; c < 14; ++c)
    for (int r = 1; r <= 40; ++r)
      grid.SetCell(c, r, "14/12/2026 17:09:53");
  const std::vector<std::vector<std::uint8_t>> without = print();
  paper = FakePrinter();
  grid.SetColCount(17);
  const std::vector<int> widths = columnWidths();
  ASSERT_EQ(widths.size(), 17u);
  EXPECT_EQ(std::vector<int>(widths.begin() + 14, widths.end()), std::vector<int>(3, 0));
  const std::vector<std::vector<std::uint8_t>> with = paper.pages();
  ASSERT_EQ(with.size(), without.size());
  for (std::size_t p = 0; p < with.size(); ++p)
    EXPECT_EQ(pageTexts(with[p]), pageTexts(without[p])) << "page " << p + 1;
}

TEST_F(GridPrint, AGridWithoutColumnsHasNoPage) {
  grid.SetColCount(0);
  (void)preview(1);
  EXPECT_EQ(printer.PrintPageCount(), 0);
  printer.PrintGrid(paper);
  EXPECT_EQ(paper.finishedJobs(), 0); // no empty job
}

TEST(PrintDateTime, FormatsTheClassicPatterns) {
  const std::time_t t = test::fixedPrintTime();
  EXPECT_EQ(FormatPrintDateTime("dd/mm/yyyy", t), "13/12/2026");
  EXPECT_EQ(FormatPrintDateTime("hh:nn", t), "09:05");
  EXPECT_EQ(FormatPrintDateTime("d mmm yy h:mm am/pm", t), "13 Dec 26 9:05 am");
  EXPECT_EQ(FormatPrintDateTime("dddd 'at' hh:mm", t), "Sunday at 09:05");
}

} // namespace
} // namespace foliant
