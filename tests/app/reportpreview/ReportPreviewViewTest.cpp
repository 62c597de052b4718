// The preview control offscreen: turning pages, zooming, following a link, and the page
// image it paints.
#include "PreviewTestReport.h"

#include "app/reportpreview/PreviewMenus.h"
#include "app/reportpreview/TReportPreviewView.h"
#include "tests/report/ReportTestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace foliant {
namespace {

class PreviewView : public testing::PreviewTestReport {
protected:
  // Sizing and showing the view, then processing events, gives the viewport and scroll bars their
  // size before any test reads them.
  PreviewView() : m_view(report()) {
    m_view.resize(900, 700);
    m_view.show();
    QApplication::processEvents();
  }
  TReportPreviewView& view() { return m_view; }
  TReportPreview& preview() { return m_view.preview(); }
  // A viewport point from a paint-box point.
  QPoint inBox(int x, int y) {
    const Point origin = preview().PaintBoxOrigin();
    return {origin.x + x, origin.y + y};
  }
  void wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
    // The wheel event carries only a vertical angle delta and is sent straight to the viewport,
    // where the view handles wheel input.
    QWheelEvent event(at, view().viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view().viewport(), &event);
  }

  TReportPreviewView m_view;
};

TEST_F(PreviewView, TurnsPagesByKeysArrowsAndEscapeAsksToClose) {
  QSignalSpy pages(&view(), &TReportPreviewView::pageChanged);
  QSignalSpy closes(&view(), &TReportPreviewView::closeRequested);
  EXPECT_EQ(preview().PreviewPage(), 1);
  // Ctrl+PageDown, a click near the page's right edge and one near its left edge go 1→2→3→2. That
  // is three changes and three pageChanged signals, and Escape only signals a close request.
  QTest::keyClick(&view(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(preview().PreviewPage(), 2);
  const Rect page = preview().PageRect();
  QTest::mouseClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, inBox(page.right - 5, page.top + 10));
  EXPECT_EQ(preview().PreviewPage(), 3);
  QTest::mouseClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, inBox(page.left + 5, page.top + 10));
  EXPECT_EQ(preview().PreviewPage(), 2);
  EXPECT_EQ(pages.count(), 3);
  QTest::keyClick(&view(), Qt::Key_Escape);
  EXPECT_EQ(closes.count(), 1);
}

TEST_F(PreviewView, ZoomCommandsKeepTheScrollBarsInStep) {
  // A zoom command is ptZoomPercent less the percentage, so this asks for 200 %.
  view().runCommand(ptZoomPercent - 200);
  EXPECT_EQ(preview().Zoom(), 200);
  const Size max = preview().ScrollMaximum();
  EXPECT_EQ(view().verticalScrollBar()->maximum(), max.cy);
  EXPECT_EQ(view().horizontalScrollBar()->maximum(), max.cx);
  EXPECT_EQ(preview().ViewportSize(), (Size{view().viewport()->width(), view().viewport()->height()}));
  // Moving the bar moves the preview's scroll position, and Down adds one LineStep to the bar's
  // value.
  view().verticalScrollBar()->setValue(300);
  EXPECT_EQ(preview().ScrollPosition().y, 300);
  QTest::keyClick(&view(), Qt::Key_Down);
  EXPECT_EQ(view().verticalScrollBar()->value(), 300 + preview().LineStep());

  view().runCommand(ptPageFit);
  EXPECT_EQ(preview().ZoomStatus(), zsPageFit);
  EXPECT_EQ(view().verticalScrollBar()->maximum(), 0); // the whole page is in view
  const int fit = preview().Zoom();
  wheel(inBox(400, 400), 120, Qt::ControlModifier);
  // One Ctrl+wheel notch (120) rounds up to the next multiple of 20 above the fitted zoom. A fit
  // of 73 gives (73 + 20) / 20 * 20 = 80, and a fit of 80 gives 100.
  EXPECT_EQ(preview().Zoom(), (fit + 20) / 20 * 20);
  EXPECT_EQ(preview().ZoomStatus(), zsPercent);
  QTest::keyClick(&view(), Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_LT(preview().Zoom(), (fit + 20) / 20 * 20);
}

TEST_F(PreviewView, ClickingALinkShowsItsBookmarkedPage) {
  view().runCommand(ptZoomPercent - 100);
  // Page 1's only link is the "Go to the end" line; the point is 4 pixels into it, halfway down.
  ASSERT_EQ(preview().PageLinks().size(), 1u);
  const Rect link = preview().LinkRect(preview().PageLinks()[0]);
  const QPoint onLink = inBox(link.left + 4, (link.top + link.bottom) / 2);
  QTest::mouseMove(view().viewport(), onLink);
  // Hovering marks link 0, and clicking jumps to page 3, where the "end" bookmark is, clearing the
  // hover to -1.
  EXPECT_EQ(preview().HoveredLink(), 0);
  QTest::mouseClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
  EXPECT_EQ(preview().PreviewPage(), 3);
  EXPECT_EQ(preview().HoveredLink(), -1);
}

TEST_F(PreviewView, ThePageImageHasInkWhereTheTextIs) {
  view().runCommand(ptZoomPercent - 100);
  const QImage& image = view().pageImage();
  // At 96 dpi an A4 page is 794 x 1123 pixels (210 mm and 297 mm at 96/25.4), with 20 more pixels
  // each way for the margin around it.
  ASSERT_EQ(image.size(), QSize(794 + 20, 1123 + 20));
  const testing::PageContents page = testing::readPage(report(), 0);
  const testing::PageText* line = page.find("Go to the end");
  ASSERT_NE(line, nullptr);
  // At 100 % on a 96-dpi screen a page pixel is a preview pixel, 10 pixels in.
  const auto darkPixels = [&](const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        n += qGray(image.pixel(x, y)) < 128;
    return n;
  };
  // The text line's box, offset by the 10-pixel margin and taken as 14 pixels high, must hold more
  // than 40 pixels with a grey value below 128.
  const QRect text(10 + line->origin.x, 10 + line->origin.y, line->width, 14);
  EXPECT_GT(darkPixels(text), 40);
  EXPECT_EQ(darkPixels(QRect(100, 400, 600, 600)), 0); // the empty lower half of the page

  EXPECT_EQ(image.pixelColor(2, 500), view().palette().color(QPalette::Window)); // the border
  EXPECT_EQ(image.pixelColor(10, 500), QColor(0x80, 0x80, 0x80));               // the frame
  EXPECT_EQ(image.pixelColor(11, 500), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(805, 500), QColor(0x80, 0x80, 0x80)); // the shadow
  EXPECT_EQ(image.pixelColor(808, 500), view().palette().color(QPalette::Window));
  // Page 1 has a next page but no previous one, so only the top-right arrow is drawn.
  EXPECT_NE(image.pixelColor(798, 21), QColor(Qt::white)); // the next-page arrow
  EXPECT_EQ(image.pixelColor(15, 21), QColor(Qt::white));  // no previous page: no arrow
}

TEST(PreviewMenus, MenusAreMadeFromTheItems) {
  // With 12 pages and page 1 shown, Previous page (index 1) and Print (index 6) are disabled. Go
  // to Page groups the pages by ten into two submenus, 1–10 and "Pages 11 to 20".
  TPreviewMenuState state;
  state.PageCount = 12;
  state.PreviewPage = 1;
  QMenu menu;
  std::vector<int> run;
  FillPreviewMenu(menu, BuildPreviewMenu(state), [&](int tag) { run.push_back(tag); });
  QStringList captions;
  for (QAction* action : menu.actions())
    captions << action->text();
  EXPECT_EQ(captions, QStringList({"&Next page", "&Previous page", "&Go to Page...", "&Zoom...", "&Bookmarks",
                                   "Copy Page as &Text", "P&rint", "PDF &Export"})); // "&Close" is hidden
  EXPECT_FALSE(menu.actions()[1]->isEnabled());
  EXPECT_FALSE(menu.actions()[6]->isEnabled());
  QMenu* pages = menu.actions()[2]->menu();
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->actions().size(), 2);
  EXPECT_EQ(pages->actions()[1]->text(), "Pages 11 to 20");
  // The second entry of the 11–20 group passes page 12 to the callback as its tag, and Next page
  // then passes ptNextPage.
  pages->actions()[1]->menu()->actions()[1]->trigger();
  menu.actions()[0]->trigger();
  EXPECT_EQ(run, (std::vector<int>{12, ptNextPage}));
}

} // namespace
} // namespace foliant
