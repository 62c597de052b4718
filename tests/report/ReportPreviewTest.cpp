// The preview model driven without widgets: zoom, pages, scrolling, mouse, keys, links and
// the commands of its menu.
#include "ReportFixture.h"

#include "report/IReportPdfExporter.h"
#include "report/TReportPreview.h"

#include <string>
#include <vector>

namespace foliant {
namespace {

// A report of `pages` pages on an A4 page at 96 dpi (794 x 1123): a title and a line
// linking to the bookmark "end" on page 1, a bookmarked line with a second-level title on
// the last page.
class PreviewTest : public testing::ScreenReport {
protected:
  // Page 1 starts with a level-0 title and a line linking to "end"; after the filler, the last
  // page gets a level-1 title and the line that defines the bookmark "end". The document thus has
  // two outline entries and one link.
  void layOut(int pages) {
    report().BeginDocument();
    report().WriteTitle("Contents", false, 0);
    report().DrawTextLine("Go to the end", 0, "", "end");
    fillPages(pages);
    report().WriteTitle("Closing words", false, 1);
    report().DrawTextLine("The end", 0, "end", "");
    report().EndDocument();
  }
  TReportPreview& preview() {
    // Created on first use for the fixture's report with a 96-dpi screen, after the test has laid
    // out its report.
    if (!m_preview)
      m_preview = std::make_unique<TReportPreview>(report(), 96);
    return *m_preview;
  }
  // A viewport point inside the paint box.
  Point inBox(Point box) {
    // Paint-box coordinates become viewport coordinates by adding the box's origin.
    const Point origin = preview().PaintBoxOrigin();
    return {origin.x + box.x, origin.y + box.y};
  }

  std::unique_ptr<TReportPreview> m_preview;
};

TEST_F(PreviewTest, ZoomSetterTakesOnlyValidValuesAndFitsTheViewport) {
  layOut(3);
  int changes = 0;
  preview().OnZoomChanged = [&](int, TZoomStatus) { ++changes; };
  // At 100 % the paint box is 814 × 1143, the page plus 10 px on each side. Page width at 600 px
  // is (600 − 20) × 100 / 794 = 73, and page fit at 400 px high is (400 − 20) × 100 / 1123 = 33.
  preview().SetViewportSize({600, 400});
  const struct {
    int value;
    int zoom;
    TZoomStatus status;
  } steps[] = {
      {10, 10, zsPercent},   {9, 10, zsPercent},    {201, 10, zsPercent}, {200, 200, zsPercent},
      {-1, 73, zsPageWidth}, {-2, 33, zsPageFit},   {-3, 33, zsPageFit},  {0, 33, zsPageFit},
  };
  for (const auto& s : steps) {
    // A rejected value leaves the zoom and its status as they were.
    preview().SetZoom(s.value);
    EXPECT_EQ(preview().Zoom(), s.zoom) << s.value;
    EXPECT_EQ(preview().ZoomStatus(), s.status) << s.value;
  }
  // Only the accepted changes to 10, 200, page width and page fit raise OnZoomChanged; repeating
  // 10 and the rejected values do not.
  EXPECT_EQ(changes, 4);
  // Page fit and page width follow the window.
  preview().SetViewportSize({800, 1000});
  // Page fit compares (800 − 20) × 100 / 794 = 98 with (1000 − 20) × 100 / 1123 = 87 and takes the
  // smaller; page width then gives 98.
  EXPECT_EQ(preview().Zoom(), 87);
  preview().SetZoomStatus(zsPageWidth);
  EXPECT_EQ(preview().Zoom(), 98);
  preview().SetViewportSize({10, 10});
  EXPECT_EQ(preview().Zoom(), 10); // never below 10 %
  // At 10 %, 794 and 1123 px shrink to 79 and 112, plus the 20 px border.
  EXPECT_EQ(preview().PaintBoxSize(), (Size{79 + 20, 112 + 20}));
}

TEST_F(PreviewTest, AZoomModeSetBeforeTheViewportHasASizeIsKept) {
  layOut(2);
  // With no viewport size yet, the mode is stored but the zoom stays 100 until the first size
  // arrives.
  preview().SetZoom(-2);
  EXPECT_EQ(preview().ZoomStatus(), zsPageFit);
  EXPECT_EQ(preview().Zoom(), 100);
  preview().SetViewportSize({600, 400});
  EXPECT_EQ(preview().Zoom(), 33);
}

TEST_F(PreviewTest, ArrowKeysScrollAndTurnPagesAtTheEdges) {
  layOut(3);
  preview().SetViewportSize({600, 400});
  // The 814 × 1143 paint box less the 600 × 400 viewport gives the scroll range of 214 × 743.
  ASSERT_EQ(preview().ScrollMaximum(), (Size{214, 743}));
  const int step = preview().LineStep();
  ASSERT_GT(step, 5);

  EXPECT_TRUE(preview().KeyDown(TPreviewKey::Down, false));
  EXPECT_EQ(preview().ScrollPosition(), (Point{0, step}));
  // A position beyond the range is clamped to its maximum.
  preview().SetScrollPosition({0, 100000});
  EXPECT_EQ(preview().ScrollPosition().y, 743);
  EXPECT_TRUE(preview().KeyDown(TPreviewKey::Down, false)); // at the bottom: the next page from its top
  EXPECT_EQ(preview().PreviewPage(), 2);
  EXPECT_EQ(preview().ScrollPosition().y, 0);
  EXPECT_TRUE(preview().KeyDown(TPreviewKey::Up, false)); // at the top: the previous page at its bottom
  EXPECT_EQ(preview().PreviewPage(), 1);
  EXPECT_EQ(preview().ScrollPosition().y, 743);

  preview().SetScrollPosition({0, 0});
  // PageDown scrolls by the viewport height.
  EXPECT_TRUE(preview().KeyDown(TPreviewKey::PageDown, false));
  EXPECT_EQ(preview().ScrollPosition().y, 400);
  EXPECT_TRUE(preview().KeyDown(TPreviewKey::PageDown, true)); // Ctrl: the next page, same place
  EXPECT_EQ(preview().PreviewPage(), 2);
  EXPECT_EQ(preview().ScrollPosition().y, 400);
  EXPECT_TRUE(preview().KeyDown(TPreviewKey::Right, false));
  EXPECT_EQ(preview().ScrollPosition().x, step);
  EXPECT_TRUE(preview().KeyDown(TPreviewKey::Left, false));
  // At the left edge, Left has nothing to do and returns false.
  EXPECT_FALSE(preview().KeyDown(TPreviewKey::Left, false));

  // Down at the bottom of the last page does nothing.
  preview().GotoPage(3);
  preview().SetScrollPosition({0, 743});
  // On the last page, at its bottom, Down and PageDown (with or without Ctrl) return false.
  EXPECT_FALSE(preview().KeyDown(TPreviewKey::Down, false));
  EXPECT_FALSE(preview().KeyDown(TPreviewKey::PageDown, false));
  EXPECT_FALSE(preview().KeyDown(TPreviewKey::PageDown, true));
  EXPECT_EQ(preview().PreviewPage(), 3);
  EXPECT_EQ(preview().ScrollPosition().y, 743);

  EXPECT_FALSE(preview().KeyDown(TPreviewKey::Plus, false)); // "+" zooms only with Ctrl
  // Ctrl with plus or minus steps the zoom by 20, as SteppedZoom does.
  EXPECT_TRUE(preview().KeyDown(TPreviewKey::Plus, true));
  EXPECT_EQ(preview().Zoom(), 120);
  EXPECT_TRUE(preview().KeyDown(TPreviewKey::Minus, true));
  EXPECT_EQ(preview().Zoom(), 100);

  bool closed = false;
  preview().OnClose = [&] { closed = true; };
  preview().KeyDown(TPreviewKey::Escape, false);
  EXPECT_TRUE(closed);
}

TEST_F(PreviewTest, WheelScrollsOrZoomsKeepingThePointInPlace) {
  layOut(2);
  preview().SetViewportSize({600, 400});
  const int step = preview().LineStep();
  // A negative wheel delta scrolls down, one line step per notch.
  preview().Wheel(-2, false, {0, 0});
  EXPECT_EQ(preview().ScrollPosition().y, 2 * step);
  preview().Wheel(1, false, {0, 0});
  EXPECT_EQ(preview().ScrollPosition().y, step);

  // Ctrl+wheel at the middle of the page: the middle stays in the middle of the range.
  preview().SetScrollPosition({0, 0});
  // The point is the middle of the paint box at 100 %: the 10 px border plus half of 794 and 1123.
  preview().Wheel(1, true, {10 + 397, 10 + 562});
  EXPECT_EQ(preview().Zoom(), 120);
  const Size max = preview().ScrollMaximum();
  // The point under the mouse stays in place, so the page middle lands at half of the new scroll
  // range.
  EXPECT_EQ(preview().ScrollPosition(), (Point{max.cx / 2, max.cy / 2}));
  preview().SetScrollPosition({0, 0});
  preview().Wheel(-1, true, {0, 0});
  EXPECT_EQ(preview().Zoom(), 100);
  EXPECT_EQ(preview().ScrollPosition(), (Point{0, 0})); // the top-left corner stays put
}

TEST_F(PreviewTest, MouseOnTheArrowsTheMenuAndPageWidth) {
  layOut(3);
  preview().SetViewportSize({900, 1200}); // the whole page fits: the paint box is centred
  // The 814 × 1143 box is centred: (900 − 814) / 2 = 43 and (1200 − 1143) / 2 = 28.
  EXPECT_EQ(preview().PaintBoxOrigin(), (Point{43, 28}));
  EXPECT_FALSE(preview().PreviousArrow().has_value());
  // Box point (799, 20) lies in the next arrow's area, x 794 to 804 and y 11 to 31.
  EXPECT_EQ(preview().MouseDown(inBox({799, 20}), TPreviewButton::Left, false), TPreviewClick::Handled);
  EXPECT_EQ(preview().PreviewPage(), 2);
  ASSERT_TRUE(preview().PreviousArrow().has_value());
  // (15, 20) lies in the previous arrow's area, x 11 to 21 and y 11 to 31.
  preview().MouseDown(inBox({15, 20}), TPreviewButton::Left, false);
  EXPECT_EQ(preview().PreviewPage(), 1);
  // Without a previous page the same spot is just the page: a drag starts.
  preview().MouseDown(inBox({15, 20}), TPreviewButton::Left, false);
  EXPECT_TRUE(preview().Dragging());
  preview().MouseUp();

  // A right click on the page asks for the menu, as does a left click outside the paint box, and
  // neither starts a drag.
  EXPECT_EQ(preview().MouseDown(inBox({300, 300}), TPreviewButton::Right, false), TPreviewClick::ShowMenu);
  EXPECT_EQ(preview().MouseDown({5, 500}, TPreviewButton::Left, false), TPreviewClick::ShowMenu); // beside the page
  EXPECT_FALSE(preview().Dragging());

  // A left click with Ctrl switches to page width.
  preview().MouseDown(inBox({300, 300}), TPreviewButton::Left, true);
  EXPECT_EQ(preview().ZoomStatus(), zsPageWidth);
}

TEST_F(PreviewTest, DraggingScrollsInStepsOfEightPixels) {
  layOut(2);
  // At 100 % this viewport leaves a scroll range of 414 × 843, room for the drag in both
  // directions.
  preview().SetViewportSize({400, 300});
  preview().MouseDown({200, 200}, TPreviewButton::Left, false);
  ASSERT_TRUE(preview().Dragging());
  preview().MouseMove({150, 130});
  // The expected positions take the pointer in 8-pixel steps: 150 and 130 fall to 144 and 128, so
  // the scroll becomes 200 − 144 = 56 and 200 − 128 = 72.
  EXPECT_EQ(preview().ScrollPosition(), (Point{200 - 144, 200 - 128}));
  preview().MouseMove({300, 300}); // beyond the start: clamped at 0
  // Moving past the press point would need a negative scroll, which stops at 0.
  EXPECT_EQ(preview().ScrollPosition(), (Point{0, 0}));
  preview().MouseUp();
  // After MouseUp, moving the pointer no longer scrolls.
  preview().MouseMove({0, 0});
  EXPECT_EQ(preview().ScrollPosition(), (Point{0, 0}));
}

TEST_F(PreviewTest, ClickingALinkShowsItsBookmark) {
  layOut(3);
  preview().SetViewportSize({900, 300});
  ASSERT_EQ(report().Links().size(), 1u);
  // The only link is on page 1, the page shown, and is listed by its index in report().Links().
  ASSERT_EQ(preview().PageLinks(), (std::vector<int>{0}));
  const Rect link = preview().LinkRect(0);
  // A point 5 px inside the link's left edge, halfway down.
  const Point onLink = inBox({link.left + 5, (link.top + link.bottom) / 2});
  int repaints = 0;
  preview().OnChanged = [&] { ++repaints; };
  // Entering the link marks it as hovered and asks for exactly one repaint through OnChanged.
  preview().MouseMove(onLink);
  EXPECT_EQ(preview().HoveredLink(), 0);
  EXPECT_EQ(repaints, 1);
  preview().MouseMove(onLink); // still on it: nothing new to paint
  EXPECT_EQ(repaints, 1);

  // Clicking the link shows the bookmark's page, clears the hover and starts no drag.
  preview().MouseDown(onLink, TPreviewButton::Left, false);
  EXPECT_EQ(preview().PreviewPage(), 3);
  EXPECT_EQ(preview().HoveredLink(), -1);
  EXPECT_FALSE(preview().Dragging());
  const TGDIPagereference* end = report().FindBookmark("end");
  ASSERT_NE(end, nullptr);
  // The view scrolls to the bookmark's top, clamped to the scroll range.
  EXPECT_EQ(preview().ScrollPosition().y, std::min(end->PageRect.top, preview().ScrollMaximum().cy));
  EXPECT_GT(preview().ScrollPosition().y, 0);
}

TEST_F(PreviewTest, ThePreviewGivesTheReportsBookmarkHandlerBack) {
  layOut(3);
  int shown = 0;
  report().OnShowPageReference = [&](TGDIPages&, int, int) { ++shown; };
  preview().SetViewportSize({600, 400});
  // While a preview exists, the jump goes to the preview, which shows page 3, and the report's own
  // handler is not called.
  EXPECT_TRUE(report().JumpToBookmark("end"));
  EXPECT_EQ(preview().PreviewPage(), 3);
  EXPECT_EQ(shown, 0);
  m_preview.reset();
  // Once the preview is gone, the report's handler gets the jump again.
  EXPECT_TRUE(report().JumpToBookmark("end"));
  EXPECT_EQ(shown, 1);
}

class RecordingExporter final : public IReportPdfExporter {
public:
  // Records each call and reports success.
  bool ExportPdfFile(TGDIPages& report, const std::string& fileName, bool showError, bool launch) override {
    calls.push_back({&report, fileName, showError, launch});
    return true;
  }
  struct Call {
    TGDIPages* report;
    std::string fileName;
    bool showError;
    bool launch;
  };
  std::vector<Call> calls;
};

TEST_F(PreviewTest, MenuCommands) {
  layOut(3);
  preview().SetViewportSize({600, 400});
  // A positive tag is a page number.
  preview().PreviewCommand(3);
  EXPECT_EQ(preview().PreviewPage(), 3);
  preview().PreviewCommand(ptPreviousPage);
  EXPECT_EQ(preview().PreviewPage(), 2);
  preview().PreviewCommand(ptNextPage);
  // Next on the last page stays there.
  preview().PreviewCommand(ptNextPage); // no page 4
  EXPECT_EQ(preview().PreviewPage(), 3);
  // Percent tags lie below ptZoomPercent by their percentage.
  preview().PreviewCommand(ptZoomPercent - 50);
  EXPECT_EQ(preview().Zoom(), 50);
  preview().PreviewCommand(ptPageWidth);
  EXPECT_EQ(preview().ZoomStatus(), zsPageWidth);
  preview().PreviewCommand(ptPageFit);
  EXPECT_EQ(preview().ZoomStatus(), zsPageFit);

  // The second outline entry, "Closing words", is on the last page.
  ASSERT_EQ(report().Outlines().size(), 2u);
  // Outline tags count down from ptOutline by entry index: entry 0, "Contents", is on page 1 and
  // entry 1 on page 3, while a tag without an entry changes nothing.
  preview().PreviewCommand(ptOutline);
  EXPECT_EQ(preview().PreviewPage(), 1);
  preview().PreviewCommand(ptOutline - 1);
  EXPECT_EQ(preview().PreviewPage(), 3);
  preview().PreviewCommand(ptOutline - 2); // no such entry
  EXPECT_EQ(preview().PreviewPage(), 3);
  // A copy of the menu as it is now; its later checks of items 7 and 6 show the state before an
  // exporter was set.
  const std::vector<TPreviewMenuItem> menu = preview().Menu();
  EXPECT_TRUE(menu[4].Enabled);
  EXPECT_EQ(menu[4].Items.size(), 1u); // "Closing words" nests under "Contents"

  std::string copied;
  preview().OnCopyText = [&](const std::string& text) { copied = text; };
  preview().PreviewCommand(ptCopyPageText);
  // The copied text is the plain text of the page shown, page 3 at index 2.
  EXPECT_EQ(copied, report().Page(2).Text);
  EXPECT_NE(copied.find("Closing words\r\n"), std::string::npos);

  preview().PreviewCommand(ptPdfExport); // no exporter: nothing
  EXPECT_FALSE(menu[7].Enabled);
  RecordingExporter exporter;
  report().SetPdfExporter(&exporter);
  EXPECT_TRUE(preview().Menu()[7].Enabled);
  // The export gets the report, an empty file name, and true for both showError and launch.
  preview().PreviewCommand(ptPdfExport);
  ASSERT_EQ(exporter.calls.size(), 1u);
  EXPECT_EQ(exporter.calls[0].report, &report());
  EXPECT_EQ(exporter.calls[0].fileName, "");
  EXPECT_TRUE(exporter.calls[0].showError);
  EXPECT_TRUE(exporter.calls[0].launch);

  // The fixture's report has no printer, so the command does nothing.
  preview().PreviewCommand(ptPrint); // no printer: disabled, nothing happens
  EXPECT_FALSE(menu[6].Enabled);
  bool closed = false;
  preview().OnClose = [&] { closed = true; };
  preview().PreviewCommand(ptClose);
  EXPECT_TRUE(closed);
}

TEST_F(PreviewTest, ARelaidReportStartsAgainOnItsFirstPage) {
  layOut(3);
  preview().SetViewportSize({600, 400});
  preview().GotoPage(3);
  const TReportPreview::PageImageKey before = preview().ImageKey();
  report().BeginDocument();
  report().WriteText("A single page now");
  report().EndDocument();
  // After the report is laid out again, DocumentChanged takes the preview back to page 1, drops
  // the old page's links and gives a new image key.
  preview().DocumentChanged();
  EXPECT_EQ(preview().PreviewPage(), 1);
  EXPECT_EQ(preview().PageLabel(), "Page 1 / 1");
  EXPECT_TRUE(preview().PageLinks().empty());
  EXPECT_NE(preview().ImageKey(), before);
}

TEST(ReportPreviewEdges, AReportWithoutPages) {
  // Sets the 96-dpi reference screen itself, since it doesn't use the fixture.
  setReferenceScreenDpi(96);
  TGDIPages report;
  TReportPreview preview(report, 96);
  preview.SetViewportSize({600, 400});
  preview.SetZoom(-2);
  EXPECT_EQ(preview.PreviewPage(), 0);
  EXPECT_EQ(preview.PageLabel(), "Page 0 / 0");
  // With no pages, the paint box is still sized for an A4 page at 96 dpi (794 × 1123) at the
  // current zoom.
  EXPECT_EQ(preview.PaintBoxSize(), (Size{PageToPreview(794, 96, preview.Zoom(), 96) + 20, PageToPreview(1123, 96, preview.Zoom(), 96) + 20}));
  EXPECT_FALSE(preview.KeyDown(TPreviewKey::Down, false));
  preview.GotoPage(3);
  // Going to a page of an empty report keeps page 0.
  EXPECT_EQ(preview.PreviewPage(), 0);
  EXPECT_FALSE(preview.PreviousArrow() || preview.NextArrow());
  EXPECT_TRUE(preview.PageLinks().empty());
  bool copied = false;
  preview.OnCopyText = [&](const std::string&) { copied = true; };
  // No command finds anything to act on: tag 1 is a page number and ptOutline the first outline
  // entry, and neither exists.
  for (int tag : std::vector<int>{ptNextPage, ptPreviousPage, ptCopyPageText, ptPrint, ptPdfExport, 1, ptOutline})
    preview.PreviewCommand(tag);
  EXPECT_FALSE(copied);
  EXPECT_FALSE(preview.Menu()[2].Enabled);
}

TEST(ReportPreviewEdges, TwoThousandPagesTurnToAnyPage) {
  setReferenceScreenDpi(96);
  TGDIPages report;
  report.BeginDocument();
  for (int page = 1; page <= 2000; ++page) {
    // Each page after the first is opened explicitly, so each holds one line.
    if (page > 1)
      report.OpenNewPage();
    report.WriteText("Page body " + std::to_string(page));
  }
  report.EndDocument();
  ASSERT_EQ(report.PageCount(), 2000);
  TReportPreview preview(report, 96);
  preview.SetViewportSize({600, 400});
  preview.GotoPage(1500);
  EXPECT_EQ(preview.PageLabel(), "Page 1500 / 2000");
  // A page beyond the last is clamped to 2000.
  preview.GotoPage(5000);
  EXPECT_EQ(preview.PreviewPage(), 2000);
  EXPECT_FALSE(preview.KeyDown(TPreviewKey::PageDown, true));
  const std::vector<TPreviewMenuItem> pages = preview.Menu()[2].Items;
  ASSERT_EQ(pages.size(), 200u);
  // The last of the 200 groups covers pages 1991 to 2000, and its last item, the page shown, is
  // disabled.
  EXPECT_EQ(pages.back().Caption, "Pages 1991 to 2000");
  EXPECT_FALSE(pages.back().Items.back().Enabled);
}

} // namespace
} // namespace foliant
