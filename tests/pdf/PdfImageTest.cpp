// Image XObjects from bitmaps and JPEG pictures, the image cache, and what Ghostscript
// paints from them.
#include "PdfTestSupport.h"

#include "pdf/EPdfError.h"
#include "pdf/PdfJpeg.h"
#include "pdf/TPdfBitmap.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfImage.h"
#include "pdf/TPdfWrite.h"
#include "pdf/TPdfXref.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// The xref takes ownership of the image through the unique_ptr, so callers pass a pointer released
// from FromBitmap or FromJpeg. A TPdfXref may be shared across calls and then keeps every image
// until it is destroyed.
std::string writtenImage(TPdfImage& image, TPdfXref& xref) {
  TPdfWrite w;
  xref.AddObject(std::unique_ptr<TPdfObject>(&image));
  image.WriteValueTo(w);
  return w.Data();
}

// Returns the bytes between "stream\n" and "\nendstream", inflated when the dictionary names
// /FlateDecode, so the checks that follow compare raw samples whatever the compression.
std::string streamData(const std::string& object) {
  const std::size_t start = object.find("stream\n") + 7;
  const std::string data = object.substr(start, object.find("\nendstream") - start);
  return object.find("/FlateDecode") != std::string::npos ? pdftest::Inflate(data) : data;
}

// In a 1-bit row the most significant bit is the leftmost pixel. 0xA0 is 10100000, so pixels 0 and
// 2 take palette index 1; 0xC0 in the second byte sets pixels 8 and 9.
TEST(PdfImage, MonochromeBitmapBecomesAnIndexedImageOfBytes) {
  TPdfDocument doc;
  TPdfBitmap bmp(10, 2, 1);
  bmp.Palette = {0x000000, 0xFFFFFF};
  bmp.Row(0)[0] = 0xA0;  // top row: pixels 0 and 2 white
  bmp.Row(1)[1] = 0xC0;  // bottom row: pixels 8 and 9 white
  TPdfXref xref;
  const std::string obj = writtenImage(*TPdfImage::FromBitmap(doc, bmp).release(), xref);
  // The palette is declared with a high value of 255, and its two colours are written as hex.
  EXPECT_NE(obj.find("/ColorSpace[/Indexed/DeviceRGB 255<000000FFFFFF"), std::string::npos) << obj;
  EXPECT_NE(obj.find("/Width 10/Height 2/BitsPerComponent 8"), std::string::npos);
  // Each pixel becomes one index byte, and rows are not padded: 10 bytes per row, 20 in all.
  EXPECT_EQ(streamData(obj), std::string("\1\0\1\0\0\0\0\0\0\0" "\0\0\0\0\0\0\0\0\1\1", 20));
}

// Bitmap pixels are stored blue, green, red, so setting byte 2 makes the pixel red. The output
// order is red, green, blue.
TEST(PdfImage, DirectColourBitmapsBecomeRgbWithAColourKeyMask) {
  TPdfXref xref;
  TPdfDocument doc;
  TPdfBitmap red(1, 1, 32);
  red.Row(0)[2] = 0xFF;
  std::string obj = writtenImage(*TPdfImage::FromBitmap(doc, red).release(), xref);
  EXPECT_EQ(streamData(obj), std::string("\xFF\0\0", 3));
  // Without a TransparentColor no colour-key mask is written.
  EXPECT_EQ(obj.find("/Mask"), std::string::npos);

  TPdfBitmap keyed(2, 1, 24);
  keyed.TransparentColor = clWhite;
  obj = writtenImage(*TPdfImage::FromBitmap(doc, keyed).release(), xref);
  EXPECT_NE(obj.find("/ColorSpace/DeviceRGB"), std::string::npos);
  // A colour-key mask gives a min and max for each component, so white keys out the range 255 to
  // 255 three times.
  EXPECT_NE(obj.find("/Mask[255 255 255 255 255 255]"), std::string::npos);

  TPdfBitmap hicolor(1, 1, 16);
  // The 16-bit pixel is widened to full bytes, so the 5-bit blue 0x1F comes out as 0xFF.
  hicolor.Row(0)[0] = 0x1F;  // 5-5-5: pure blue
  obj = writtenImage(*TPdfImage::FromBitmap(doc, hicolor).release(), xref);
  EXPECT_EQ(streamData(obj), std::string("\0\0\xFF", 3));
}

TEST(PdfImage, BadPicturesAreRefused) {
  TPdfDocument doc;
  // Refused in turn: zero width, 7 bits per pixel, and 2^20 × 2^20 pixels at 4 bytes, which is 4
  // TiB.
  EXPECT_THROW(TPdfBitmap(0, 5, 24), EPdfInvalidValue);
  EXPECT_THROW(TPdfBitmap(5, 5, 7), EPdfInvalidValue);
  EXPECT_THROW(TPdfBitmap(1 << 20, 1 << 20, 32), EPdfInvalidValue);
  TPdfBitmap noPalette(4, 4, 8);
  // An 8-bit bitmap needs a palette.
  EXPECT_THROW(TPdfImage::FromBitmap(doc, noPalette), EPdfInvalidValue);
  EXPECT_THROW(TPdfImage::FromJpeg(doc, "not a jpeg"), EPdfInvalidValue);
  EXPECT_THROW(TPdfImage::FromJpeg(doc, ""), EPdfInvalidValue);
  // A null XObject is refused as an invalid value.
  EXPECT_THROW(doc.AddXObject("x", nullptr), EPdfInvalidValue);
}

TPdfBitmap gradient(int width, int height) {
  TPdfBitmap bmp(width, height, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Byte 0 is blue: it rises from left to right, green rises from top to bottom, and red stays
      // at 0x80, so no two rows or columns are the same.
      std::uint8_t* p = bmp.Row(y) + x * 3;
      p[0] = static_cast<std::uint8_t>(x * 255 / width);
      p[1] = static_cast<std::uint8_t>(y * 255 / height);
      p[2] = 0x80;
    }
  return bmp;
}

TEST(PdfImage, JpegPicturesKeepTheirData) {
  TPdfDocument doc;
  const TPdfBitmap bmp = gradient(16, 8);
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      std::uint8_t px[3];
      // RgbAt turns the stored pixel into red, green, blue order, which the JPEG encoder expects.
      bmp.RgbAt(bmp.Row(y), x, px);
      rgb.insert(rgb.end(), px, px + 3);
    }
  const std::string jpeg = EncodeJpegRgb(16, 8, rgb, 90);
  EXPECT_EQ(ReadJpegInfo(jpeg).Width, 16);
  TPdfXref xref;
  const std::string obj = writtenImage(*TPdfImage::FromJpeg(doc, jpeg).release(), xref);
  EXPECT_NE(obj.find("/Filter/DCTDecode"), std::string::npos);
  // The JPEG bytes are stored unchanged under DCTDecode, not decoded and compressed again.
  EXPECT_EQ(streamData(obj), jpeg);
}

TEST(PdfImageCache, EqualBitmapsAreStoredOnce) {
  TPdfDocument doc;
  doc.AddPage();
  const TPdfBitmap a = gradient(8, 8);
  TPdfBitmap b = gradient(8, 8);
  // The same bitmap drawn into a second box gets the same name, so it is stored once and drawn
  // twice.
  EXPECT_EQ(doc.CachedImageXObject(a, TPdfBox{0, 0, 10, 10}), "PdfImg0");
  EXPECT_EQ(doc.CachedImageXObject(a, TPdfBox{20, 0, 10, 10}), "PdfImg0");
  b.Row(3)[5] ^= 1;
  // One changed bit is enough to make a new image, so the cache compares whole pixel data and not
  // only the size.
  EXPECT_EQ(doc.CachedImageXObject(b), "PdfImg1");
  b.TransparentColor = clWhite;
  // The transparent colour is part of the key, because it changes the mask that is written.
  EXPECT_EQ(doc.CachedImageXObject(b), "PdfImg2");
  doc.SetForceNoBitmapReuse(true);
  // With reuse turned off, even a bitmap already cached gets a new XObject.
  EXPECT_EQ(doc.CachedImageXObject(a), "PdfImg3");
  EXPECT_EQ(doc.XObjectCount(), 4u);
  const std::string& content = doc.Canvas().Contents().Data();
  // find and rfind differ only when "/PdfImg0 Do" appears at least twice, once for each box drawn.
  EXPECT_NE(content.find("/PdfImg0 Do"), content.rfind("/PdfImg0 Do")) << "drawn twice";
  // A name that is already taken is refused.
  EXPECT_THROW(doc.AddXObject("PdfImg0", TPdfImage::FromBitmap(doc, a)), EPdfInvalidValue);
}

// Ghostscript paints each kind of image; a pixel in the middle of each has the colour drawn.
TEST(PdfImage, GhostscriptPaintsIndexedRgbMaskedAndJpegImages) {
  TPdfDocument doc;
  doc.SetPageWidthPt(400);
  doc.SetPageHeightPt(100);
  doc.AddPage();
  TPdfBitmap indexed(4, 4, 8);
  indexed.Palette = {0x0000FF};  // blue at index 0
  doc.CachedImageXObject(indexed, TPdfBox{0, 0, 100, 100});
  TPdfBitmap rgb(4, 4, 24);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) rgb.Row(y)[x * 3 + 2] = 0xFF;  // red
  doc.CachedImageXObject(rgb, TPdfBox{100, 0, 100, 100});
  TPdfBitmap masked(4, 4, 24);  // black, keyed out: the white page shows
  masked.TransparentColor = clBlack;
  doc.CachedImageXObject(masked, TPdfBox{200, 0, 100, 100});
  // Forced JPEG compression at quality 85 applies to images added after this call, so only the
  // green one is lossy.
  doc.SetForceJPEGCompression(85);
  TPdfBitmap green(8, 8, 24);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) green.Row(y)[x * 3 + 1] = 0xFF;
  doc.CachedImageXObject(green, TPdfBox{300, 0, 100, 100});

  pdftest::TempDir dir;
  const auto path = dir.File("images.pdf");
  pdftest::SaveToFile(doc, path);
  EXPECT_EQ(pdftest::QpdfCheck(path), "");
  EXPECT_EQ(pdftest::GhostscriptRender(path), "");
  const auto ppm = dir.File("images.ppm");
  const auto r = test::runCommandCapturing("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r18 -sOutputFile=" +
                                           test::shellQuoted(ppm) + " " + test::shellQuoted(path));
  ASSERT_EQ(r.err, "");
  const std::string image = test::readFile(ppm);
  ASSERT_EQ(image.substr(0, 3), "P6\n");
  // 400 × 18 / 72 gives 100 pixels across, and 100 × 18 / 72 gives 25 down, so each 100-point box
  // is 25 pixels wide.
  EXPECT_NE(image.find("\n100 25\n255\n"), std::string::npos);  // 400 x 100 points at 18 dpi
  ASSERT_GE(image.size(), 100u * 25 * 3);
  // The samples are the last 100 × 25 × 3 bytes, which skips the PPM header whatever its length.
  const std::size_t pixels = image.size() - 100 * 25 * 3;
  auto pixel = [&](int x, int y) {
    // Samples are stored row by row, with three bytes per pixel.
    const std::size_t at = pixels + (static_cast<std::size_t>(y) * 100 + x) * 3;
    return std::array<int, 3>{static_cast<unsigned char>(image[at]), static_cast<unsigned char>(image[at + 1]),
                              static_cast<unsigned char>(image[at + 2])};
  };
  // The x values 12, 37, 62 and 87 are near the middle of each 25-pixel box, and y 12 is near the
  // middle of the page height.
  EXPECT_EQ(pixel(12, 12), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(pixel(37, 12), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel(62, 12), (std::array<int, 3>{255, 255, 255}));
  const auto jpegPixel = pixel(87, 12);
  // JPEG is lossy, so the green pixel is only checked within a tolerance.
  EXPECT_LT(jpegPixel[0], 30);
  EXPECT_GT(jpegPixel[1], 225);
  EXPECT_LT(jpegPixel[2], 30);
}

} // namespace
} // namespace foliant
