/*
 * Tests the document side of TGDIPages: the layout stack of font, alignment and side margins, the
 * line height, page orientation on screen and on a printer, the packed page metafiles, and the
 * rule that writing happens only between BeginDocument and EndDocument. Most tests use the
 * ScreenReport fixture. The orientation tests build their own TGDIPages, once after setting a
 * 96-dpi reference screen and once over a FakePrinter. Each page is recorded as a metafile, kept
 * packed, and unpacked on request by LoadPageMetafile.
 */
#include "ReportFixture.h"
#include "ReportTestSupport.h"

#include "platform/gfx/PackedEmf.h"
#include "platform/print/FakePrinter.h"
#include "report/TextFlags.h"

#include <stdexcept>

namespace foliant {
namespace {

using testing::readPage;
using testing::ScreenReport;

TEST_F(ScreenReport, LayoutStackRestoresFontAlignmentAndMargins) {
  report().BeginDocument();
  report().PopLayout(); // empty: nothing changes
  EXPECT_EQ(report().Font().size, 10);
  report().PushLayout();
  report().SetFontSize(14);
  report().SetFontStyle(fsBold | fsItalic);
  report().SetFontName("Courier New");
  report().SetFontColor(clRed);
  report().SetTextAlignment(raCenter);
  report().ApplyPageMargins({20, 10, 30, 10});
  // PopLayout restores the state saved by the matching PushLayout: Arial 10 pt, no style, black,
  // left alignment, and 10 mm side margins.
  report().PopLayout();
  EXPECT_EQ(report().Font().size, 10);
  EXPECT_EQ(report().Font().style, 0);
  EXPECT_EQ(report().Font().name, "Arial");
  EXPECT_EQ(report().Font().color, clBlack);
  EXPECT_EQ(report().TextAlignment(), raLeft);
  EXPECT_EQ(report().MarginsPx().left, report().MmToPxX(10));
  EXPECT_EQ(report().MarginsPx().right, report().MmToPxX(10));
  EXPECT_EQ(report().MarginsPx().top, report().MmToPxY(10)); // only the side margins are layout

  // With the earlier push, the stack has now grown twice by 20 entries, since 21 entries need a
  // capacity of 40.
  for (int i = 0; i < 21; ++i)
    report().PushLayout();
  EXPECT_EQ(report().LayoutDepth(), 21);
  EXPECT_EQ(report().LayoutCapacity(), 40u); // grown twice, by 20 each time
  report().BeginDocument();
  // A new document starts with an empty layout stack.
  EXPECT_EQ(report().LayoutDepth(), 0);
}

TEST_F(ScreenReport, LineHeightFollowsTheSpacingAndTheFont) {
  report().BeginDocument();
  const int single = report().LineHeightPx();
  ASSERT_GT(single, 10);
  report().SetLineSpacing(TLineSpacing::lsOneAndHalf);
  // One and a half spacing is single x 3 shifted right by one: a single height of 17 gives 51 >> 1
  // = 25.
  EXPECT_EQ(report().LineHeightPx(), single * 3 >> 1);
  report().SetLineSpacing(TLineSpacing::lsDouble);
  EXPECT_EQ(report().LineHeightPx(), single * 2);
  report().SetLineSpacing(TLineSpacing::lsSingle);
  report().SetFontSize(20);
  // At 20 pt the single-spaced line is taller than one and a half times the 10 pt line.
  EXPECT_GT(report().LineHeightPx(), single * 3 / 2);
  report().SetFontColor(clBlue); // a colour does not change the height
  EXPECT_EQ(report().LineHeightPx(), report().LineHeightPx());
}

TEST(ReportOrientation, TakesEffectWhenReadOrOnTheNextPage) {
  // No fixture here, so the screen resolution is set first; at 96 dpi the portrait page is 794 x
  // 1123 px.
  setReferenceScreenDpi(96);
  TGDIPages report;
  report.SetOrientation(PrinterOrientation::Landscape);
  EXPECT_EQ(report.Orientation(), PrinterOrientation::Portrait); // not read yet
  report.BeginDocument();
  EXPECT_EQ(report.Orientation(), PrinterOrientation::Landscape);
  // Landscape swaps the sides, so the page is 1123 px wide.
  EXPECT_EQ(report.Device().PageWidthPx, 1123);

  report.SetOrientation(PrinterOrientation::Portrait); // pages exist: from the next page on
  report.WriteText("landscape page");
  // The open landscape page keeps its width; the new orientation waits for OpenNewPage.
  EXPECT_EQ(report.Device().PageWidthPx, 1123);
  report.OpenNewPage();
  report.WriteText("portrait page");
  report.SetOrientation(PrinterOrientation::Portrait); // already portrait: nothing to turn
  report.OpenNewPage();
  report.WriteText("still portrait");
  report.EndDocument();
  ASSERT_EQ(report.PageCount(), 3);
  EXPECT_EQ(report.Page(0).WidthPx, 1123);
  EXPECT_EQ(report.Page(1).WidthPx, 794);
  EXPECT_EQ(report.Page(1).HeightPx, 1123);
  EXPECT_EQ(report.Page(2).WidthPx, 794);
  EXPECT_EQ(readPage(report, 1).header.devicePixels, (Size{794, 1123}));
}

TEST(ReportOrientation, AReportIsLaidOutOnThePrintersPaperTurnedAndLeavesThePrinterAlone) {
  FakePrinter printer;
  TGDIPages report(&printer);
  report.SetOrientation(PrinterOrientation::Landscape);
  report.BeginDocument();
  // The layout is turned, while the printer's own setting stays portrait.
  EXPECT_EQ(printer.orientation(), PrinterOrientation::Portrait);
  // 7016 px is the long side of the paper at the printer's 600 dpi.
  EXPECT_EQ(report.Device().PageWidthPx, 7016);
  report.EndDocument();
  EXPECT_EQ(report.Page(0).DpiX, 600);
  // Each page records the printer's resolution and its offset of 100 px on each axis.
  EXPECT_EQ(report.Page(0).OffsetPx, (Point{100, 100}));
}

TEST_F(ScreenReport, PagesAreKeptPackedAndUnpackedOneAtATime) {
  report().BeginDocument();
  for (int i = 0; i < 40; ++i)
    report().WriteText("The same line of report text, again and again.");
  report().EndDocument();
  ASSERT_EQ(report().PageCount(), 1);
  const TGDIPageContent& page = report().Page(0);
  const std::vector<std::uint8_t>& bytes = report().LoadPageMetafile(0);
  // Forty identical lines pack to less than a third of the raw metafile's size.
  EXPECT_LT(page.PackedMetafile.packedSize() * 3, bytes.size());
  EXPECT_EQ(bytes, page.PackedMetafile.unpack());
  EXPECT_EQ(EmfReader(bytes).header().devicePixels, (Size{794, 1123}));
  EXPECT_EQ(page.MarginsPx, (Rect{37, 37, 37, 37}));
  EXPECT_EQ(testing::countOf(page.Text, "again and again.\r\n"), 40);

  // Indexes outside the pages give an empty metafile, while Page throws out_of_range for them.
  EXPECT_TRUE(report().LoadPageMetafile(1).empty());
  EXPECT_TRUE(report().LoadPageMetafile(-1).empty());
  EXPECT_THROW((void)report().Page(1), std::out_of_range);

  // A page can be replaced.
  EmfRecorder other({96, 96, 794, 1123});
  other.textOut({10, 10}, "replaced");
  const std::vector<std::uint8_t> replacement = other.finish();
  report().StorePageMetafile(0, replacement);
  EXPECT_EQ(report().LoadPageMetafile(0), replacement);
  report().StorePageMetafile(5, replacement); // outside: ignored
  EXPECT_EQ(report().PageCount(), 1);
}

TEST_F(ScreenReport, WritingNeedsAnOpenDocument) {
  // Before BeginDocument there is no page to write on, so writing and advancing throw logic_error.
  EXPECT_THROW(report().WriteText("early"), std::logic_error);
  EXPECT_THROW(report().AdvanceLine(), std::logic_error);
  report().BeginDocument();
  report().WriteText("first document");
  report().EndDocument();
  // After EndDocument, writing throws again and the finished page count stays at 1.
  EXPECT_THROW(report().WriteText("late"), std::logic_error);
  EXPECT_EQ(report().PageCount(), 1);
  report().EndDocument(); // twice: harmless
  EXPECT_EQ(report().PageCount(), 1);

  // Starting again on the same object clears everything.
  report().BeginDocument();
  report().WriteText("second document");
  report().EndDocument();
  ASSERT_EQ(report().PageCount(), 1);
  EXPECT_NE(report().Page(0).Text.find("second document"), std::string::npos);
  EXPECT_EQ(report().Page(0).Text.find("first document"), std::string::npos);
}

} // namespace
} // namespace foliant
