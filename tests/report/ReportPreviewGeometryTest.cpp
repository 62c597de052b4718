// The preview's arithmetic and its menu, as tables.
#include "report/PreviewGeometry.h"
#include "report/TPreviewMenu.h"

#include <gtest/gtest.h>

#include <vector>

namespace foliant {
namespace {

// -2 is the page-fit mode and -1 page width, as ZoomItems shows; whole percentages from 10 to 200
// are accepted as well, while -3, 0, 9 and 201 are not.
TEST(PreviewZoom, AcceptsThePageModesAndTenToTwoHundredPercent) {
  const struct {
    int value;
    bool accepted;
  } cases[] = {{-3, false}, {-2, true}, {-1, true}, {0, false}, {9, false}, {10, true}, {100, true}, {200, true}, {201, false}};
  for (const auto& c : cases)
    EXPECT_EQ(IsAcceptedZoom(c.value), c.accepted) << c.value;
}

// Zooming in goes to the next multiple of 20 above (110 → 120, 10 → 20) and zooming out to the
// next one below (110 → 100, 21 → 20); nothing is returned going in from 200, or going out from 20
// or below.
TEST(PreviewZoom, StepsByMultiplesOfTwenty) {
  const struct {
    int zoom;
    bool in;
    std::optional<int> next;
  } cases[] = {
      {100, true, 120}, {110, true, 120}, {190, true, 200}, {195, true, 200}, {200, true, std::nullopt},
      {10, true, 20},   {100, false, 80}, {110, false, 100}, {30, false, 20},  {21, false, 20},
      {20, false, std::nullopt},          {10, false, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SteppedZoom(c.zoom, c.in), c.next) << c.zoom << (c.in ? " in" : " out");
}

// Each case fits the client size less 20 px, times 100, divided by the page's size on screen and
// truncated: (834 − 20) × 100 / 794 = 102.5 → 102. Page fit takes the smaller of the width and
// height values: (600 − 20) × 100 / 1123 = 51.6 → 51. The 600-dpi page gives the same zoom, and
// the result is not capped at 200: a 4000 px client gives 501.
TEST(PreviewZoom, PageWidthAndPageFitFollowTheClientArea) {
  // An A4 page laid out at 96 dpi (794 x 1123) and one at 600 dpi, on a 96-dpi screen.
  const struct {
    Size client;
    Size page;
    int dpi;
    int pageWidth;
    int pageFit;
  } cases[] = {
      {{834, 600}, {794, 1123}, 96, 102, 51},
      {{834, 1163}, {794, 1123}, 96, 102, 101},
      {{834, 600}, {4961, 7016}, 600, 102, 51},
      {{30, 30}, {794, 1123}, 96, 10, 10},   // never below 10 %
      {{0, 0}, {794, 1123}, 96, 10, 10},     // not even for a window without room
      {{4000, 3000}, {794, 1123}, 96, 501, 265},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PageWidthZoom(c.client.cx, c.page.cx, c.dpi, 96), c.pageWidth) << c.client.cx;
    EXPECT_EQ(PageFitZoom(c.client, c.page, c.dpi, c.dpi, 96), c.pageFit) << c.client.cx << "x" << c.client.cy;
  }
}

// Page pixels are scaled by screen dpi over page dpi and by the zoom, then truncated: 4961 × 96 /
// 600 = 793.8 → 793, and 1123 at 50 % is 561.
TEST(PreviewGeometry, ScalesPagePixelsToThePaintBox) {
  EXPECT_EQ(PageToPreview(794, 96, 100, 96), 794);
  EXPECT_EQ(PageToPreview(4961, 96, 100, 600), 793);
  EXPECT_EQ(PageToPreview(1123, 96, 50, 96), 561);
  // A 50 % paint box of an A4 page at 96 dpi: 397 + 20 by 561 + 20.
  EXPECT_EQ(PageRectToBox({100, 200, 300, 250}, {417, 581}, {794, 1123}), (Rect{60, 109, 160, 134}));
  // The box keeps 10 px on each side. In the case above, x = 10 + 100 × 397 / 794 = 60 and y = 10
  // + 200 × 561 / 1123 = 109.9 → 109, and here the whole page maps to the box inset by 10.
  EXPECT_EQ(PageRectToBox({0, 0, 794, 1123}, {814, 1143}, {794, 1123}), (Rect{10, 10, 804, 1133}));
}

TEST(PreviewGeometry, ArrowsSitInThePagesTopCorners) {
  const Rect page{10, 10, 804, 1133};
  const TPageArrow previous = PreviousPageArrow(page);
  // The previous-page arrow takes a 10 × 20 px area, one pixel inside the page's top-left corner.
  EXPECT_EQ(previous.Area, (Rect{11, 11, 21, 31}));
  EXPECT_EQ(previous.Shape[0], (Point{11, 21})); // the tip, 11 pixels below the top
  const TPageArrow next = NextPageArrow(page);
  // The next-page arrow mirrors it against the right edge, with its tip one pixel inside at x =
  // 803.
  EXPECT_EQ(next.Area, (Rect{794, 11, 804, 31}));
  EXPECT_EQ(next.Shape[0], (Point{803, 21}));
}

TEST(PreviewGeometry, WindowWidthAndButtonColumn) {
  // The width is the first argument times the paper width over the paper height, truncated, plus
  // 192: 1016 × 210 / 297 = 718.4 → 718.
  EXPECT_EQ(PreviewFormWidth(1016, {210, 297}), 718 + 192);
  EXPECT_EQ(PreviewFormWidth(1016, {297, 210}), 1436 + 192);
  EXPECT_EQ(PreviewFormWidth(100, {210, 0}), 21000 + 192); // no height: taken as 1 mm
  int y = 48;
  std::vector<int> tops;
  // Each button's top is the previous top plus that button's advance, starting at 48.
  for (int tag : {ptNextPage, ptPreviousPage, ptGotoPage, ptZoom, ptBookmarks, ptCopyPageText, ptPrint, ptPdfExport, ptClose}) {
    tops.push_back(y);
    y += PreviewButtonMetrics(tag).Advance;
  }
  EXPECT_EQ(tops, (std::vector<int>{48, 100, 152, 200, 248, 296, 332, 396, 444}));
  // For the three heights checked, the advance is the height plus 4: 48 → 52, 32 → 36 and 60 → 64.
  EXPECT_EQ(PreviewButtonMetrics(ptPrint).Height, 60);
  EXPECT_EQ(PreviewButtonMetrics(ptNextPage).Height, 48);
  EXPECT_EQ(PreviewButtonMetrics(ptCopyPageText).Height, 32);
}

std::vector<std::string> captionsOf(const std::vector<TPreviewMenuItem>& items) {
  std::vector<std::string> out;
  for (const TPreviewMenuItem& item : items)
    out.push_back(item.Caption);
  return out;
}

TEST(PreviewMenu, CommandsInMenuOrderWithTheirStates) {
  TPreviewMenuState state;
  // The last of three pages is shown.
  state.PageCount = 3;
  state.PreviewPage = 3;
  const std::vector<TPreviewMenuItem> menu = BuildPreviewMenu(state);
  EXPECT_EQ(captionsOf(menu), (std::vector<std::string>{"&Next page", "&Previous page", "&Go to Page...", "&Zoom...",
                                                         "&Bookmarks", "Copy Page as &Text", "P&rint", "PDF &Export",
                                                         "&Close"}));
  // Tags run -1, -2 and so on in menu order.
  for (std::size_t i = 0; i < menu.size(); ++i)
    EXPECT_EQ(menu[i].Tag, -static_cast<int>(i) - 1);
  EXPECT_FALSE(menu[0].Enabled); // the last page: no next page
  EXPECT_TRUE(menu[1].Enabled);
  EXPECT_TRUE(menu[2].Enabled);
  EXPECT_FALSE(menu[4].Enabled); // no outline entries
  EXPECT_FALSE(menu[6].Enabled); // no printer
  EXPECT_FALSE(menu[7].Enabled); // no PDF exporter
  EXPECT_FALSE(menu[8].Visible); // "&Close" is a button only

  state.PageCount = 1;
  state.PreviewPage = 1;
  state.PrinterPresent = true;
  state.PdfExportAvailable = true;
  const std::vector<TPreviewMenuItem> single = BuildPreviewMenu(state);
  EXPECT_FALSE(single[0].Enabled);
  EXPECT_FALSE(single[1].Enabled);
  EXPECT_FALSE(single[2].Enabled); // "Go to Page" needs two pages
  EXPECT_TRUE(single[2].Items.empty());
  EXPECT_TRUE(single[6].Enabled);
  EXPECT_TRUE(single[7].Enabled);
}

TEST(PreviewMenu, ZoomItems) {
  const std::vector<TPreviewMenuItem> zoom = ZoomItems();
  EXPECT_EQ(captionsOf(zoom), (std::vector<std::string>{"Page fit", "Page width", "25 %", "50 %", "75 %", "100 %",
                                                         "125 %", "150 %", "200 %"}));
  // The page-fit and page-width items carry the zoom modes -2 and -1, and the percent items carry
  // their percentage.
  EXPECT_EQ(ZoomOfTag(zoom[0].Tag), -2);
  EXPECT_EQ(ZoomOfTag(zoom[1].Tag), -1);
  EXPECT_EQ(ZoomOfTag(zoom[8].Tag), 200);
  for (const TPreviewMenuItem& item : zoom)
    EXPECT_TRUE(IsZoomTag(item.Tag)) << item.Caption;
}

TEST(PreviewMenu, PagesInGroupsOfTenBeyondTenPages) {
  // Up to ten pages the list is flat, one item per page, each tagged with its page number.
  const std::vector<TPreviewMenuItem> ten = GotoPageItems(10, 4);
  ASSERT_EQ(ten.size(), 10u);
  EXPECT_EQ(ten[3].Caption, "Page 4");
  EXPECT_EQ(ten[3].Tag, 4);
  EXPECT_FALSE(ten[3].Enabled); // the page shown
  EXPECT_TRUE(ten[9].Items.empty());

  // Beyond ten pages the items come in groups of ten; the last group is named by its full range,
  // "21 to 30", although it holds only pages 21 to 25.
  const std::vector<TPreviewMenuItem> groups = GotoPageItems(25, 22);
  EXPECT_EQ(captionsOf(groups), (std::vector<std::string>{"Pages 1 to 10", "Pages 11 to 20", "Pages 21 to 30"}));
  EXPECT_EQ(captionsOf(groups[2].Items), (std::vector<std::string>{"Page 21", "Page 22", "Page 23", "Page 24", "Page 25"}));
  EXPECT_FALSE(groups[2].Items[1].Enabled);
  EXPECT_EQ(groups[1].Items.size(), 10u);

  EXPECT_EQ(GotoPageItems(2000, 1).size(), 200u);
}

TEST(PreviewMenu, OutlineEntriesNestUnderTheClosestSmallerLevel) {
  // The level goes into PageRect.bottom, where the report keeps a title's outline level.
  const auto entry = [](const char* title, int level) { return TNamedPageReference{title, {1, {0, 0, 0, level}}}; };
  const std::vector<TNamedPageReference> outlines{entry("A", 0), entry("B", 1), entry("C", 1), entry("D", 2),
                                                  entry("E", 0), entry("F", 2), entry("G", 1)};
  const std::vector<TPreviewMenuItem> items = OutlineItems(outlines);
  // An entry nests under the nearest earlier entry with a smaller level, so F (level 2) goes
  // straight under E (level 0), since no level-1 entry lies between them.
  EXPECT_EQ(captionsOf(items), (std::vector<std::string>{"A", "E"}));
  EXPECT_EQ(captionsOf(items[0].Items), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(captionsOf(items[0].Items[1].Items), (std::vector<std::string>{"D"}));
  EXPECT_EQ(captionsOf(items[1].Items), (std::vector<std::string>{"F", "G"}));
  // The tag of D leads back to its index 3 in the flat list.
  EXPECT_EQ(OutlineIndexOfTag(items[0].Items[1].Items[0].Tag), 3);
  EXPECT_TRUE(IsOutlineTag(items[1].Tag));

  TPreviewMenuState state;
  state.PageCount = 1;
  state.PreviewPage = 1;
  state.Outlines = outlines;
  EXPECT_TRUE(BuildPreviewMenu(state)[4].Enabled);
  state.UseOutlines = false;
  // With outlines turned off, the bookmarks item is disabled even though entries exist.
  EXPECT_FALSE(BuildPreviewMenu(state)[4].Enabled);
}

} // namespace
} // namespace foliant
