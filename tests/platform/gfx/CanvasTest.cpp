/*
 * Tests the canvas through a spy subclass that overrides the two paint hooks and keeps every text
 * run and fill rectangle they receive, so each test drives the public drawing calls and then
 * checks what would have been painted. The tests cover the mapping modes and clip box, measuring
 * and justification, the options of text rectangles, the line breaking, alignment, ellipsis,
 * prefix and tab handling of drawText, and saving and restoring state.
 */
#include "TestFonts.h"

#include "platform/base/Utf16.h"
#include "platform/gfx/Canvas.h"

#include <gtest/gtest.h>

#include <numeric>

namespace foliant {
namespace {

// Keeps what reaches the paint hooks, in logical units.
class SpyCanvas final : public Canvas {
public:
  explicit SpyCanvas(const DeviceInfo& d) : Canvas(d) {}
  struct Text {
    Point origin;
    std::uint32_t options;
    std::optional<Rect> rect;
    std::string text;
    std::vector<int> dx;
    std::uint32_t align;
  };
  std::vector<Text> texts;
  std::vector<Rect> fills;

protected:
  // The run carries no alignment, so the canvas's text alignment is read at the moment each run is
  // painted; the text is kept as UTF-8 and the advances are copied into the spy's own vector.
  void paintText(const TextRun& run) override {
    texts.push_back({run.origin, run.options, run.rect, utf16ToUtf8(run.text), {run.dx.begin(), run.dx.end()}, textAlign()});
  }
  void paintFillRect(const Rect& r) override { fills.push_back(r); }
};

// An A4 page of 210 by 297 mm at 600 dpi: 210 / 25.4 × 600 ≈ 4961 pixels wide, 297 mm ≈ 7016 high.
DeviceInfo a4At600() { return {600, 600, 4961, 7016}; }

using testing::arial;

TEST(CanvasMapping, MetricModesAndClipBox) {
  SpyCanvas c(a4At600());
  EXPECT_EQ(c.clipBox(), (Rect{0, 0, 4961, 7016}));
  c.setMapMode(MM_LOMETRIC);
  // MM_LOMETRIC counts tenths of a millimetre with y upward: 254 units are one inch, 600 pixels
  // here, and a logical y of -254 lies 600 pixels down.
  EXPECT_EQ(c.lpToDp(Point{254, -254}), (Point{600, 600}));
  EXPECT_EQ(c.dpToLp(Point{600, 600}), (Point{254, -254}));
  // The clip box as the grid engine reads it: y upward, the page bottom negative.
  const Rect box = c.clipBox();
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  // 4961 px × 254 / 600 ≈ 2100.1, so the right edge is 2100; 7016 px gives 2970.1, and the bottom
  // becomes -2970.
  EXPECT_EQ(box.right, 2100);
  EXPECT_EQ(box.bottom, -2970);
  c.save();
  // The rectangle is logical, so its top (-100) lies above its bottom (-300).
  c.intersectClipRect({100, -100, 500, -300});
  EXPECT_EQ(c.clipBox(), (Rect{100, -100, 500, -300}));
  c.restore();
  EXPECT_EQ(c.clipBox().bottom, -2970);

  c.setMapMode(MM_ANISOTROPIC);
  c.setWindowExt({1000, 1000});
  c.setViewportExt({500, -250});
  c.setViewportOrg({10, 20});
  // Anisotropic scales each axis on its own: x = 10 + 100 × 500 / 1000 = 60, y = 20 + 100 × (-250)
  // / 1000 = -5.
  EXPECT_EQ(c.lpToDp(Point{100, 100}), (Point{60, -5}));
  c.setMapMode(MM_ISOTROPIC);
  // Isotropic uses the smaller scale, 250 / 1000, on both axes while each keeps its sign: x = 10 +
  // 25 = 35, y stays -5.
  EXPECT_EQ(c.lpToDp(Point{100, 100}), (Point{35, -5}));
}

TEST(CanvasText, MeasuresInLogicalUnits) {
  SpyCanvas c(a4At600());
  c.setFont(arial(-100));
  const int pixels = c.textWidth("Hello");
  c.setMapMode(MM_LOMETRIC);
  c.setFont(arial(-42)); // 100 px at 600 dpi is 42.3 tenths of a millimetre
  // Converting the metric width back to pixels (× 600 / 254) must come within 3 pixels of the
  // width measured in pixels, the font height having been rounded.
  EXPECT_NEAR(c.textWidth("Hello") * 600.0 / 254.0, pixels, 3.0);
  EXPECT_GT(c.textMetrics().height, 42);

  // Text justification spreads extra units over the blanks of the following outputs.
  const int plain = c.textWidth("a b c");
  // Eleven extra units over two breaks; "a b c" has exactly two blanks, so all 11 go into its
  // measured width and into the advances of the run it paints.
  c.setTextJustification(11, 2);
  EXPECT_EQ(c.textWidth("a b c"), plain + 11);
  c.textOut({0, 0}, "a b c");
  EXPECT_EQ(std::accumulate(c.texts.back().dx.begin(), c.texts.back().dx.end(), 0), plain + 11);
  c.setTextJustification(0, 0);
  EXPECT_EQ(c.textWidth("a b c"), plain);
}

TEST(CanvasText, TextRectIsClippedAndOpaqueOnTheBrush) {
  SpyCanvas c(a4At600());
  c.setFont(arial(-50));
  // A solid brush makes the text rectangle opaque and clipped, and the brush colour becomes the
  // background colour.
  c.setBrush({BS_SOLID, clYellow});
  c.textRect({10, 20, 300, 80}, {12, 20}, "Cell");
  ASSERT_EQ(c.texts.size(), 1u);
  EXPECT_EQ(c.texts[0].options, ETO_CLIPPED | ETO_OPAQUE);
  EXPECT_EQ(c.bkColor(), clYellow);
  // A null brush leaves only the clipping.
  c.setBrush({BS_NULL, clWhite});
  c.textRect({10, 20, 300, 80}, {12, 20}, "Cell");
  EXPECT_EQ(c.texts[1].options, ETO_CLIPPED);
}

TEST(CanvasDrawText, BreaksWordsAlignsAndMeasures) {
  SpyCanvas c({96, 96, 800, 600});
  c.setFont(arial(-16));
  const int lineHeight = c.textMetrics().height;
  const int wordWidth = c.textWidth("alpha");
  // One unit narrower than "alpha b", so nothing of " beta" fits after "alpha" and each word takes
  // its own line.
  Rect r{10, 10, 10 + wordWidth + c.textWidth(" b") - 1, 500};

  // Measuring only: three lines, nothing drawn.
  Rect calc = r;
  // DT_CALCRECT only measures: it returns the total height and moves the rectangle's bottom to the
  // text's end and its right to the widest line, here "gamma".
  const int h = c.drawText(calc, "alpha beta\ngamma", DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  EXPECT_EQ(h, 3 * lineHeight);
  EXPECT_EQ(calc.bottom, 10 + 3 * lineHeight);
  EXPECT_EQ(calc.right, 10 + c.textWidth("gamma"));
  EXPECT_TRUE(c.texts.empty());

  c.drawText(r, "alpha beta\ngamma", DT_WORDBREAK | DT_NOPREFIX | DT_RIGHT);
  ASSERT_EQ(c.texts.size(), 3u);
  EXPECT_EQ(c.texts[0].text, "alpha");
  EXPECT_EQ(c.texts[1].text, "beta");
  EXPECT_EQ(c.texts[2].text, "gamma");
  // DT_RIGHT is done by placing the origin at the right edge minus the line's width; the painted
  // run still has top-left alignment.
  EXPECT_EQ(c.texts[1].origin, (Point{r.right - c.textWidth("beta"), 10 + lineHeight}));
  EXPECT_EQ(c.texts[0].options, ETO_CLIPPED);
  EXPECT_EQ(c.texts[0].align, TA_TOP | TA_LEFT);

  // A word longer than the line: kept whole, or broken with DT_EDITCONTROL.
  c.texts.clear();
  Rect narrow{0, 0, c.textWidth("abc"), 100};
  // Without DT_EDITCONTROL a word wider than the rectangle stays whole; with it the word is cut
  // where the width runs out, giving three runs.
  c.drawText(narrow, "abcdefgh", DT_WORDBREAK);
  ASSERT_EQ(c.texts.size(), 1u);
  c.texts.clear();
  c.drawText(narrow, "abcdefgh", DT_WORDBREAK | DT_EDITCONTROL);
  ASSERT_EQ(c.texts.size(), 3u);
  EXPECT_EQ(c.texts[0].text, "abc");
}

TEST(CanvasDrawText, SingleLineEllipsisPrefixesTabsAndUpwardY) {
  SpyCanvas c({600, 600, 4961, 7016});
  c.setFont(arial(-40));
  const int lh = c.textMetrics().height;

  // Only "Long file n" fits, so the end of the text gives way to "..." and the advances stay
  // within the box width.
  Rect box{0, 0, c.textWidth("Long file n"), 200};
  c.drawText(box, "Long file name.txt", DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_VCENTER);
  ASSERT_EQ(c.texts.size(), 1u);
  EXPECT_TRUE(c.texts[0].text.ends_with("..."));
  EXPECT_LE(std::accumulate(c.texts[0].dx.begin(), c.texts[0].dx.end(), 0), box.width());
  // DT_VCENTER on a single line places the top at (200 - line height) / 2.
  EXPECT_EQ(c.texts[0].origin.y, (200 - lh) / 2);

  c.texts.clear();
  // A single ampersand is dropped and a doubled one becomes one; DT_NOCLIP leaves ETO_CLIPPED out,
  // so the options are 0.
  c.drawText(box, "&File &&more", DT_SINGLELINE | DT_NOCLIP);
  EXPECT_EQ(c.texts[0].text, "File &more");
  EXPECT_EQ(c.texts[0].options, 0u);

  c.texts.clear();
  c.drawText(box, "a\tb", DT_SINGLELINE | DT_EXPANDTABS);
  EXPECT_EQ(c.texts[0].text, "a b");
  // The tab is painted as a blank whose advance, added to that of "a", reaches the first tab stop,
  // 8 average character widths from the start.
  EXPECT_EQ(c.texts[0].dx[0] + c.texts[0].dx[1], 8 * c.textMetrics().aveCharWidth);

  // With y growing upward the second line lies below the first: lower y.
  c.texts.clear();
  c.setMapMode(MM_LOMETRIC);
  Rect up{0, -100, 1000, -900};
  const int lhUp = c.textMetrics().height;
  const int height = c.drawText(up, "one\ntwo", DT_NOPREFIX);
  ASSERT_EQ(c.texts.size(), 2u);
  EXPECT_EQ(c.texts[0].origin.y, -100);
  // Each line moves down by the line height, which with y upward lowers y; DT_CALCRECT below
  // counts down the same way.
  EXPECT_EQ(c.texts[1].origin.y, -100 - lhUp);
  EXPECT_EQ(height, 2 * lhUp);
  Rect calc = up;
  c.drawText(calc, "one\ntwo", DT_CALCRECT);
  EXPECT_EQ(calc.bottom, -100 - 2 * lhUp);
}

TEST(CanvasShapes, FillRectNeedsABrushAndStateRestores) {
  SpyCanvas c({96, 96, 100, 100});
  c.setBrush({BS_NULL, clRed});
  c.fillRect({0, 0, 10, 10});
  // A BS_NULL brush paints nothing.
  EXPECT_TRUE(c.fills.empty());
  c.save();
  c.setBrush({BS_SOLID, clRed});
  c.setTextColor(clWindowText);
  EXPECT_EQ(c.textColor(), clBlack); // system colours resolve when set
  c.fillRect({0, 0, 10, 10});
  c.restore();
  EXPECT_EQ(c.brush().style, BS_NULL);
  // restore gave back the null brush, but the fill made under the solid brush is kept.
  EXPECT_EQ(c.fills.size(), 1u);
  c.restore(); // nothing saved: no effect
  EXPECT_EQ(c.saveDepth(), 0);
}

} // namespace
} // namespace foliant
