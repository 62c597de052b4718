/*
 * Checks the page frame of TGDIPages: header lines, footer texts and the "Page %d of %d" footer,
 * when pages are opened, kept or dropped, the events raised per page, and the metafile recorded
 * for each page. setUpHeaderAndFooters gives most tests the same frame, and each test lays out a
 * document and reads pages back with readPage, either from the report or from metafile bytes. One
 * test prints through a FakePrinter and also converts each page to SVG with the external
 * emf2svg-conv command, so it needs that tool and a shell. The other positions are compared in
 * pixels of the 96-dpi reference screen, where the page is 794 × 1123.
 */
#include "ReportFixture.h"
#include "ReportTestSupport.h"

#include "platform/gfx/EmfPlayer.h"
#include "platform/print/FakePrinter.h"
#include "report/TextFlags.h"

namespace foliant {
namespace {

using testing::readPage;
using testing::ScreenReport;

// The page set-up of the list outputs: one header line, a footer text at the left margin,
// "Page %d of %d" at the right margin and a centred footer text.
void setUpHeaderAndFooters(TGDIPages& report) {
  report.AddHeaderLine("Header of the report");
  // PushLayout saves the body's font and alignment, so the 8-point italic settings apply only to
  // the footers until PopLayout restores the body layout.
  report.PushLayout();
  report.SetFontSize(8);
  report.SetFontStyle(fsItalic);
  report.SetTextAlignment(raLeft);
  // Each footer keeps the alignment set just before it: the left text starts at the left margin,
  // the right-aligned page number ends at the right margin, and the centred text is placed at half
  // the right margin position.
  report.AddFooterTextAt("Printed today", report.LeftMarginPosMm());
  report.SetTextAlignment(raRight);
  report.AddPageNumberFooterAt("Page %d of %d", report.RightMarginPosMm());
  report.SetTextAlignment(raCenter);
  report.AddFooterTextAt("Centred footer", report.RightMarginPosMm() / 2);
  report.PopLayout();
}

TEST(ReportPages, ThreePagesEachAMetafileWithItsOwnPageNumber) {
  FakePrinter printer;
  // The fake printer's pages are 4961 × 7016 device pixels, an A4 page at 600 dpi.
  TGDIPages report(&printer);
  FontSpec font;
  font.name = "Arial";
  font.size = 10;
  report.SetFont(font);
  report.BeginDocument();
  setUpHeaderAndFooters(report);
  report.WriteTitle("Three pages", true);
  // Writes until a third page opens; "Last line" then goes on that page too.
  for (int i = 0; report.PageCount() < 3; ++i)
    report.WriteText("Body line " + std::to_string(i));
  report.WriteText("Last line");
  report.EndDocument();
  ASSERT_EQ(report.PageCount(), 3);

  const test::TempFolder dir("foliant-report");
  for (int i = 0; i < 3; ++i) {
    const std::string mine = "Page " + std::to_string(i + 1) + " of 3";
    // Each page is its own metafile, read back here record by record.
    const std::vector<std::uint8_t> bytes = report.PageMetafile(i);
    const testing::PageContents page = readPage(bytes); // our reader enumerates every record
    EXPECT_EQ(page.header.devicePixels, (Size{4961, 7016}));
    int pageNumbers = 0;
    for (const std::string& s : page.strings())
      pageNumbers += s.starts_with("Page ") && s.ends_with(" of 3");
    EXPECT_EQ(pageNumbers, 1) << "page " << i + 1;
    EXPECT_EQ(page.count(mine), 1);
    EXPECT_EQ(page.count("Header of the report"), 1);
    EXPECT_EQ(page.count("Printed today"), 1);
    EXPECT_EQ(page.count("Centred footer"), 1);

    // The page plays onto another canvas as recorded.
    EmfRecorder copy(deviceOf(page.header));
    // Replaying the bytes onto a recorder for the same device checks that the metafile plays.
    playEmf(EmfReader(bytes), copy);

    const auto emf = dir.path() / ("page" + std::to_string(i + 1) + ".emf");
    const auto svg = dir.path() / ("page" + std::to_string(i + 1) + ".svg");
    std::ofstream(emf, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Stderr is merged into the output and the shell appends the exit status, so "rc=0" marks
    // success and the output explains any failure.
    const std::string cmd = "emf2svg-conv -i '" + emf.string() + "' -o '" + svg.string() + "' 2>&1; echo rc=$?";
    const std::string out = test::runCommand(cmd);
    ASSERT_NE(out.find("rc=0"), std::string::npos) << out;
    std::stringstream text;
    text << std::ifstream(svg).rdbuf();
    const std::string s = text.str();
    EXPECT_EQ(testing::countOf(s, mine), 1) << "page " << i + 1;
    for (int other = 1; other <= 3; ++other) {
      if (other != i + 1) {
        EXPECT_EQ(testing::countOf(s, "Page " + std::to_string(other) + " of 3"), 0);
      }
    }
    EXPECT_EQ(testing::countOf(s, "Header of the report"), 1);
    EXPECT_NE(s.find(i == 0 ? "Body line 0" : i == 2 ? "Last line" : "Body line"), std::string::npos);
  }
  EXPECT_NE(readPage(report, 0).find("Three pages"), nullptr);
}

TEST_F(ScreenReport, PageNumberEndsAtTheRightMarginAQuarterLineBelowTheFooterText) {
  report().BeginDocument();
  setUpHeaderAndFooters(report());
  fillPages(5);
  report().EndDocument();
  ASSERT_EQ(report().PageCount(), 5);
  const testing::PageContents page = readPage(report(), 1);
  const testing::PageText* number = page.find("Page 2 of 5");
  const testing::PageText* footer = page.find("Printed today");
  ASSERT_NE(number, nullptr);
  ASSERT_NE(footer, nullptr);
  // At the right margin, as far as whole millimetres place it.
  EXPECT_EQ(number->right(), report().MmToPxX(report().RightMarginPosMm()));
  // 757 is 794 − 37, the right text limit; whole millimetres may place the number up to 3 px from
  // it.
  EXPECT_NEAR(number->right(), 794 - 37, 3);
  EXPECT_EQ(footer->origin.x, report().MmToPxX(report().LeftMarginPosMm()));
  EXPECT_EQ(footer->origin.y, 1123 - 37); // the gap and the offset cancel
  // The footer gap is a quarter of the footer font's line.
  TGDIPages measure;
  measure.SetFont(FontSpec{"Arial", 8, fsItalic});
  // The page number sits a quarter of the footer line height below the footer text.
  EXPECT_EQ(number->origin.y - footer->origin.y, measure.LineHeightPx() >> 2);
  EXPECT_EQ(number->fontHeight, -11); // 8 points, as the footer layout had
  // Body text stops a quarter line above the bottom margin.
  int lowest = 0;
  for (const testing::PageText& t : page.texts)
    if (t.text.starts_with("Line "))
      lowest = std::max(lowest, t.origin.y);
  // Body lines end above the footer area, which starts a quarter footer line above the bottom
  // margin.
  EXPECT_LT(lowest + report().LineHeightPx(), 1123 - 37 - (measure.LineHeightPx() >> 2));
}

TEST_F(ScreenReport, OnlyTheFirstPageNumberFooterCounts) {
  report().BeginDocument();
  // The second page-number footer is ignored; the first keeps its own text and its 100 mm
  // position.
  report().AddPageNumberFooterAt("Seite %d von %d", 100);
  report().AddPageNumberFooterAt("Page %d of %d", 50);
  report().WriteText("x");
  report().EndDocument();
  const testing::PageContents page = readPage(report(), 0);
  ASSERT_NE(page.find("Seite 1 von 1"), nullptr);
  EXPECT_EQ(page.find("Seite 1 von 1")->origin.x, report().MmToPxX(100));
  EXPECT_EQ(page.find("Page 1 of 1"), nullptr);
}

TEST_F(ScreenReport, PageNumberFormatIsReadSafely) {
  report().BeginDocument();
  // Only the first two %d take the page number and the page count, and %% becomes %; %s, a third
  // %d and %n stay as written.
  report().AddPageNumberFooterAt("%s %d%% of %d %d %n", -1);
  report().EndDocument();
  EXPECT_NE(readPage(report(), 0).find("%s 1% of 1 %d %n"), nullptr);
}

TEST_F(ScreenReport, TrailingEmptyPageIsDropped) {
  report().BeginDocument();
  setUpHeaderAndFooters(report());
  report().WriteText("only page");
  report().OpenNewPage(); // nothing is written on it
  report().EndDocument();
  // The unused page is dropped before the page count goes into the footer, which therefore reads
  // "of 1".
  ASSERT_EQ(report().PageCount(), 1);
  EXPECT_NE(readPage(report(), 0).find("Page 1 of 1"), nullptr);
}

TEST_F(ScreenReport, ABodyEndingAtThePageEndLeavesNoEmptyPage) {
  report().BeginDocument();
  while (report().HasRoomForLines(1))
    report().WriteText("fills the page");
  // AdvanceLine past the end of a full page opens no page, so the document still ends with one.
  report().AdvanceLine();
  report().EndDocument();
  EXPECT_EQ(report().PageCount(), 1);
}

TEST_F(ScreenReport, AnEmptyDocumentKeepsItsPageAndFooter) {
  report().BeginDocument();
  setUpHeaderAndFooters(report());
  // An empty document still ends with one page that carries its footers.
  report().EndDocument();
  ASSERT_EQ(report().PageCount(), 1);
  const testing::PageContents page = readPage(report(), 0);
  EXPECT_NE(page.find("Printed today"), nullptr);
  EXPECT_NE(page.find("Page 1 of 1"), nullptr);
  EXPECT_EQ(page.find("Header of the report"), nullptr); // headers come with the first output
}

TEST_F(ScreenReport, BigHeaderLinePushesTheBodyDown) {
  report().BeginDocument();
  const int body = report().LineHeightPx();
  report().PushLayout();
  report().SetFontSize(20);
  // The header's line height is taken while its 20-point font is active.
  const int header = report().LineHeightPx();
  report().AddHeaderLine("Big header");
  report().PopLayout();
  report().WriteText("body");
  report().EndDocument();
  const testing::PageContents page = readPage(report(), 0);
  ASSERT_NE(page.find("Big header"), nullptr);
  // 20 points at 96 dpi is 26.7 px, given as a height of -27.
  EXPECT_EQ(page.find("Big header")->fontHeight, -27);
  // The body starts one header line plus a quarter body line below the header.
  EXPECT_EQ(page.find("body")->origin.y - page.find("Big header")->origin.y, header + (body >> 2));
}

TEST_F(ScreenReport, PageEvents) {
  std::vector<std::string> events;
  report().OnNewPage = [&](TGDIPages&, int n) { events.push_back("page " + std::to_string(n)); };
  report().OnStartPageHeader = [&](TGDIPages&) { events.push_back("header"); };
  report().OnEndPageFooter = [&](TGDIPages&) { events.push_back("footer"); };
  report().OnDocumentProduced = [&](TGDIPages&) { events.push_back("done"); };
  report().BeginDocument();
  report().AddHeaderLine("h");
  report().AddFooterTextAt("f", 10);
  report().WriteText("one");
  report().OpenNewPage();
  report().WriteText("two");
  report().EndDocument();
  // Each page raises its page event (with the 1-based number), then its header and footer events,
  // and "done" follows the last page.
  EXPECT_EQ(events, (std::vector<std::string>{"page 1", "header", "footer", "page 2", "header", "footer", "done"}));
}

TEST_F(ScreenReport, HeaderAndFooterLinesStayOutOfThePageText) {
  report().BeginDocument();
  setUpHeaderAndFooters(report());
  report().WriteText("body text");
  report().EndDocument();
  // Only body lines make up the plain page text; the header and the footers are left out.
  EXPECT_EQ(report().Page(0).Text, "body text\r\n");
}

} // namespace
} // namespace foliant
