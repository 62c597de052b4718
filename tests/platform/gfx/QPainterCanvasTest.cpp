#include "EmfTestPage.h"
#include "TestFonts.h"
#include "tests/support/QtTestApp.h"

#include "platform/gfx/EmfFormatError.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecorder.h"
#include "platform/gfx/qt/EmfQtRenderer.h"
#include "platform/gfx/qt/QPainterCanvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace foliant {
namespace {

::testing::Environment* const qtApp = ::testing::AddGlobalTestEnvironment(new test::QtTestApp);

bool near(QRgb pixel, QRgb expected, int tolerance = 24) {
  return std::abs(qRed(pixel) - qRed(expected)) <= tolerance && std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

// Pixels darker than light grey inside a rectangle (x0 <= x < x1, y0 <= y < y1).
int inkIn(const QImage& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
      n += qGray(img.pixel(x, y)) < 160;
  return n;
}

TEST(QPainterPlayer, RecordedPageLandsWhereItWasDrawn) {
  const auto bytes = testing::recordSamplePage();
  const EmfReader reader(bytes);
  const QImage img = renderEmfToImage(reader);
  if (const char* keep = std::getenv("FOLIANT_KEEP_IMAGES"))
    img.save(QString::fromUtf8(keep) + "/sample-page.png");
  ASSERT_EQ(img.size(), QSize(794, 1123));

  EXPECT_TRUE(near(img.pixel(120, 130), qRgb(0xC0, 0xC0, 0xC0)));  // rectangle inside its pen
  EXPECT_TRUE(near(img.pixel(50, 130), qRgb(0, 0, 0), 80));        // its 2-pixel outline
  EXPECT_TRUE(near(img.pixel(350, 130), qRgb(0xC0, 0xC0, 0xC0)));  // fillRect
  EXPECT_TRUE(near(img.pixel(470, 850), qRgb(255, 0, 0)));         // the LOMETRIC fill, 100-150 mm x 200-250 mm
  EXPECT_TRUE(near(img.pixel(370, 850), qRgb(255, 255, 255)));
  EXPECT_TRUE(near(img.pixel(520, 120), qRgb(255, 0, 0)));         // bitmap: red top-left
  EXPECT_TRUE(near(img.pixel(580, 180), qRgb(0, 0, 255)));         // blue bottom-right
  EXPECT_TRUE(near(img.pixel(200, 70), qRgb(0, 0, 0), 80));        // the 2-pixel line at y 70

  // "Hello metafile", 20-pixel em, top-left at (50, 40): ink in its box, none above it.
  EXPECT_GT(inkIn(img, 50, 40, 200, 64), 150);
  EXPECT_EQ(inkIn(img, 0, 0, 794, 38), 0);
  EXPECT_EQ(inkIn(img, 0, 40, 48, 64), 0);
  // The bold right-aligned text ends at x 400 on its baseline at y 320 and is clipped to y 300..330.
  EXPECT_GT(inkIn(img, 300, 300, 401, 321), 100);
  EXPECT_EQ(inkIn(img, 402, 290, 794, 340), 0);
}

TEST(QPainterPlayer, ScalesThePageIntoATargetRectangle) {
  const auto bytes = testing::recordSamplePage();
  const EmfReader reader(bytes);
  const QImage half = renderEmfToImage(reader, 397, 562);
  EXPECT_TRUE(near(half.pixel(235, 425), qRgb(255, 0, 0)));
  EXPECT_TRUE(near(half.pixel(60, 65), qRgb(0xC0, 0xC0, 0xC0)));
}

TEST(QPainterCanvasText, InkMatchesTheMeasuredWidthAndClip) {
  QImage img(600, 200, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter painter(&img);
  QPainterCanvas canvas(painter, {96, 96, 600, 200});
  LogFont font;
  font.faceName = "Arial";
  font.height = -40;
  canvas.setFont(font);
  canvas.setBkMode(TRANSPARENT);
  const int width = canvas.textWidth("HHHH");
  canvas.textOut({100, 20}, "HHHH");
  // Clipped text: only the part inside the rectangle shows.
  canvas.setBrush({BS_NULL, clWhite});
  canvas.textRect({100, 120, 160, 180}, {100, 120}, "HHHHHHHH");
  // Opaque background mode paints the text box in the background colour.
  canvas.setBkMode(OPAQUE);
  canvas.setBkColor(clYellow);
  canvas.textOut({400, 120}, "x");
  painter.end();

  int right = 0, left = 600;
  for (int y = 20; y < 70; ++y)
    for (int x = 0; x < 600; ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        right = std::max(right, x);
        left = std::min(left, x);
      }
  // 'H' has side bearings of about 3 % of the em on each side.
  EXPECT_NEAR(left, 100 + 3, 3);
  EXPECT_NEAR(right, 100 + width - 3, 3);
  EXPECT_GT(inkIn(img, 100, 120, 160, 180), 50);
  EXPECT_EQ(inkIn(img, 161, 110, 390, 190), 0);
  EXPECT_TRUE(near(img.pixel(401, 122), qRgb(255, 255, 0)));
}

// The page of the right-to-left tests: 600 x 120 pixels at 96 dots per inch, a 40-pixel em.
QImage drawnPage(const std::function<void(Canvas&)>& draw, bool viaMetafile = false) {
  const DeviceInfo device{96, 96, 600, 120};
  if (viaMetafile) {
    EmfRecorder recorder(device);
    draw(recorder);
    return renderEmfToImage(EmfReader(recorder.finish()));
  }
  QImage img(600, 120, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter painter(&img);
  QPainterCanvas canvas(painter, device);
  draw(canvas);
  painter.end();
  return img;
}

void prepare(Canvas& c) {
  c.setFont(testing::arial(-40));
  c.setBkMode(TRANSPARENT);
}

// How far two images differ inside a rectangle: the sum of grey differences.
long difference(const QImage& a, const QImage& b, int x0, int y0, int x1, int y1) {
  long sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
  return sum;
}

TEST(QPainterCanvasText, RightToLeftTextIsDrawnRightToLeftOnScreenPaperAndReplay) {
  const std::string word = "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA";  // עברית
  const std::string first = "\xD7\xA2", last = "\xD7\xAA";                 // ע, ת
  int wordWidth = 0, firstWidth = 0, lastWidth = 0;
  const auto drawName = [&](Canvas& c) {
    prepare(c);
    wordWidth = c.textWidth(word);
    firstWidth = c.textWidth(first);
    lastWidth = c.textWidth(last);
    c.textOut({20, 20}, word + ".txt");
  };
  const QImage name = drawnPage(drawName);
  // The word's first letter at its right end, its last letter at the left end.
  const QImage letters = drawnPage([&](Canvas& c) {
    prepare(c);
    c.textOut({20 + wordWidth - firstWidth, 20}, first);
    c.textOut({20, 20}, last);
  });
  ASSERT_GT(inkIn(letters, 20, 20, 20 + wordWidth, 70), 200);
  const int tolerance = 255 * 20;
  EXPECT_LT(difference(name, letters, 20, 10, 20 + lastWidth, 80), tolerance);
  EXPECT_LT(difference(name, letters, 20 + wordWidth - firstWidth, 10, 20 + wordWidth, 80), tolerance);
  // The recorded page replayed (preview and printer) draws the same.
  EXPECT_LT(difference(name, drawnPage(drawName, true), 0, 0, 600, 120), tolerance);
}

// "e" with a combining acute accent looks like the precomposed letter: the accent over the
// "e", not after it, on the screen and on the replayed page, measured as wide as the "e".
TEST(QPainterCanvasText, ACombiningAccentIsDrawnOverItsLetter) {
  const std::string combining = "e\xCC\x81", precomposed = "\xC3\xA9";
  int combiningWidth = 0, letterWidth = 0;
  const auto drawCombining = [&](Canvas& c) {
    prepare(c);
    combiningWidth = c.textWidth(combining);
    letterWidth = c.textWidth("e");
    c.textOut({20, 20}, combining + "x");
  };
  const QImage drawn = drawnPage(drawCombining);
  const QImage expected = drawnPage([&](Canvas& c) {
    prepare(c);
    c.textOut({20, 20}, precomposed + "x");
  });
  EXPECT_EQ(combiningWidth, letterWidth);
  ASSERT_GT(inkIn(expected, 20, 10, 20 + letterWidth, 40), 20) << "the accent above the e";
  const int tolerance = 255 * 20;
  EXPECT_LT(difference(drawn, expected, 0, 0, 600, 120), tolerance);
  EXPECT_LT(difference(drawnPage(drawCombining, true), expected, 0, 0, 600, 120), tolerance);
}

TEST(QPainterCanvasText, ArabicIsJoinedWithinItsMeasuredWidth) {
  const std::string word = "\xD9\x85\xD9\x84\xD9\x81";  // ملف
  int width = 0;
  const QImage img = drawnPage([&](Canvas& c) {
    prepare(c);
    width = c.textWidth(word);
    c.textOut({20, 20}, word);
  });
  int left = 600, right = -1;
  std::vector<bool> inked(600, false);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 600; ++x)
      if (qGray(img.pixel(x, y)) < 160) {
        inked[static_cast<std::size_t>(x)] = true;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, 0);
  EXPECT_GE(left, 20 - 2);
  EXPECT_LE(right, 20 + width + 2);
  // Joined letters: the ink runs through without a blank column.
  for (int x = left; x <= right; ++x) EXPECT_TRUE(inked[static_cast<std::size_t>(x)]) << "gap at " << x;
}

} // namespace
} // namespace foliant

namespace foliant {
namespace {

// Damaged pages on the preview path: the painter survives every one of them.
TEST(QPainterPlayer, DamagedPagesRenderOrRaiseCleanly) {
  const auto good = testing::recordSamplePage();
  std::mt19937 rng(7);
  int rendered = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<std::uint8_t> bytes = good;
    for (int e = 0; e < 4; ++e) {
      const std::size_t at = rng() % bytes.size();
      if (rng() % 2)
        bytes[at] = static_cast<std::uint8_t>(rng());
      else if (at + 4 <= bytes.size())
        for (int i = 0; i < 4; ++i)
          bytes[(at & ~std::size_t{3}) + i] = (rng() & 1) ? 0xFF : (i == 3 ? 0x80 : 0);
    }
    try {
      const EmfReader reader(bytes);
      renderEmfToImage(reader, 80, 113);
      ++rendered;
    } catch (const EmfFormatError&) {
    }
  }
  EXPECT_GT(rendered, 10);
}

} // namespace
} // namespace foliant
