/*
 * Checks the pictures written into RTF: a raster image is wrapped as a metafile holding one 24-bit
 * bitmap, written as hexadecimal digits in a \pict group, with \picw and \pich taken from the
 * image size. The helpers parse the metafile back out of the group and read its little-endian
 * fields to check record sizes. Large images are fitted first, missing or empty ones write
 * nothing, and transparent pixels are laid on white before encoding.
 */
#include "rtf/BmpFile.h"
#include "rtf/RasterImageList.h"
#include "rtf/TRTFEngine.h"
#include "rtf/WmfPictureGroup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace foliant;

namespace {

// The metafile bytes of a picture group: the hexadecimal digits after the first line.
std::vector<std::uint8_t> metafileBytes(const std::string& group) {
  // The digits start after the first CRLF and end before the second-last brace, since the group
  // ends with "}}" and CRLF.
  const std::size_t start = group.find("\r\n") + 2;
  const std::size_t end = group.rfind('}', group.rfind('}') - 1);
  std::vector<std::uint8_t> bytes;
  std::string digits;
  for (std::size_t i = start; i < end; ++i)
    if (std::isxdigit(static_cast<unsigned char>(group[i])))
      digits += group[i];
  EXPECT_EQ(digits.size() % 2, 0u);
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

RasterImage filled(int w, int h, std::uint32_t argb) { return RasterImage(w, h, argb); }

} // namespace

TEST(RTFPictureTest, SixteenPixelSquareGroup) {
  // A 16 x 16 image gives \picw405: 16 x 25.3 = 404.8, rounded.
  const std::string group = WmfPictureGroup(filled(16, 16, 0xFFFF0000));
  // BMP of 16 x 16 at 24 bits: 54 + 16 * 48 = 822 bytes; stretch record 822 / 2 + 7 = 418 words.
  const std::string start = "{\\sb0\\li0\\sl0\\slmult0 {\\pict\\wmetafile8\\picw405\\pich405\\picbmp\\picbpp4\r\n"
                            "010009000003C60100000000A20100000000"
                            "050000000b0200000000"
                            "050000000c0210001000"
                            "05000000090200000000050000000102ffffff000400000007010300"
                            "A2010000430f2000cc00000010001000000000001000100000000000\r\n";
  ASSERT_EQ(group.substr(0, start.size()), start);
  // The last 16 characters are the closing record's 12 digits, the two closing braces and CRLF.
  EXPECT_EQ(group.substr(group.size() - 16), "030000000000}}\r\n");
  // The bitmap (808 bytes) in lines of 128 digits, the last one partial.
  std::size_t at = start.size();
  std::vector<std::size_t> lineLengths;
  while (group.compare(at, 12, "030000000000") != 0) {
    const std::size_t end = group.find("\r\n", at);
    lineLengths.push_back(end - at);
    at = end + 2;
  }
  ASSERT_EQ(lineLengths.size(), 13u);
  EXPECT_EQ(lineLengths.front(), 128u);
  EXPECT_EQ(lineLengths.back(), 808u * 2 - 12 * 128);
  // BITMAPINFOHEADER first, then red pixels as blue, green, red bytes.
  EXPECT_EQ(group.substr(start.size(), 8), "28000000");
  // Pixels start 40 bytes (80 digits) into the bitmap; a 16-pixel row is 48 bytes, already a
  // multiple of 4, so no padding appears.
  EXPECT_EQ(group.substr(start.size() + 80, 12), "0000FF0000FF");
}

TEST(RTFPictureTest, MetafileRecordsAddUpToTheHeader) {
  // Sizes chosen so row lengths need padding (1, 3 and 17 pixels) and one is already at the 150
  // limit.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {3, 7}, {150, 150}, {17, 2}}) {
    const std::vector<std::uint8_t> wmf = metafileBytes(WmfPictureGroup(filled(w, h, 0xFF123456)));
    ASSERT_GE(wmf.size(), 18u);
    // The header is 9 words (18 bytes), so records start at offset 18.
    EXPECT_EQ(le16(wmf, 2), 9);                   // header words
    EXPECT_EQ(le32(wmf, 6) * 2, wmf.size());      // file size in words
    std::size_t at = 18;
    std::uint32_t largest = 0;
    std::uint16_t function = 1;
    // Each record starts with its length in words and its function; the loop walks by length and
    // stops at function 0 or the end of the bytes.
    while (at + 6 <= wmf.size() && function != 0) {
      const std::uint32_t words = le32(wmf, at);
      function = le16(wmf, at + 4);
      largest = std::max(largest, words);
      if (function == 0x0F43) {
        EXPECT_EQ(le16(wmf, at + 12), h); // source height, width
        EXPECT_EQ(le16(wmf, at + 14), w);
      }
      at += words * 2;
    }
    EXPECT_EQ(function, 0) << "ends with META_EOF";
    EXPECT_EQ(at, wmf.size());
    // The header's largest-record field must match the longest record found.
    EXPECT_EQ(le32(wmf, 12), largest);
  }
}

TEST(RTFPictureTest, LargePicturesAreShrunkToAtMost150) {
  struct Case {
    int w, h, fittedW, fittedH;
  };
  // Each side is capped at 150 on its own, with no keeping of the aspect ratio: 200 x 50 becomes
  // 150 x 50.
  for (const Case c : {Case{200, 50, 150, 50}, Case{300, 100, 150, 100}, Case{151, 400, 150, 150}, Case{150, 150, 150, 150}}) {
    const RasterImage fitted = FitRTFPicture(filled(c.w, c.h, 0xFF000000));
    EXPECT_EQ(fitted.Width(), c.fittedW);
    EXPECT_EQ(fitted.Height(), c.fittedH);
  }
  TRTFEngine rtf;
  const RasterImage wide = filled(200, 50, 0xFF00FF00);
  std::string text;
  rtf.AddPicture(&wide, &text);
  // The fitted 150 x 50 is sized at 25.3 per pixel: 3795 and 1265.
  EXPECT_NE(text.find("\\picw3795\\pich1265"), std::string::npos);
  EXPECT_NE(rtf.GetDocument().find(text), std::string::npos);
}

TEST(RTFPictureTest, NothingForAMissingOrEmptyPicture) {
  TRTFEngine rtf;
  std::string text = "unchanged";
  rtf.AddPicture(nullptr, &text);
  const RasterImage empty;
  rtf.AddPicture(&empty, &text);
  EXPECT_EQ(text, "unchanged");
  // A null or empty image writes no body and leaves the caller's text unchanged.
  EXPECT_EQ(rtf.BodySize(), 0u);
}

TEST(RTFPictureTest, TextAfterAPictureGetsNoStrayBlank) {
  TRTFEngine rtf;
  rtf.StartTable(TRTFAlignment::Left, false);
  rtf.AddColumn(100);
  rtf.StartRow();
  const RasterImage dot = filled(1, 1, 0xFF000000);
  rtf.AddPicture(&dot);
  rtf.AddText("x");
  // The picture group ends with "}}" and CRLF, so the next text follows without a blank.
  EXPECT_NE(rtf.GetDocument().find("}}\r\nx"), std::string::npos);
}

TEST(RTFPictureTest, TransparentPixelsAreLaidOnWhiteAndImageListDrawsAtTopLeft) {
  // Each list entry is drawn onto a 4 x 2 image at its top-left corner; uncovered pixels are
  // white.
  RasterImageList list(4, 2);
  list.Add(filled(2, 2, 0x00000000)); // fully transparent
  list.Add(filled(1, 1, 0xFF0000FF));
  const RasterImage second = list.Draw(1);
  EXPECT_EQ(second.Pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(second.Pixel(3, 1), RasterImage::kWhite);
  const std::string bmp = EncodeBmpFile(list.Draw(0));
  // Offset 54 follows the 14-byte file header and the 40-byte info header, so it is the first
  // pixel's blue byte.
  EXPECT_EQ(static_cast<unsigned char>(bmp[54]), 0xFF); // white, not black
  // Two images were added, so index 2 is out of range.
  EXPECT_THROW((void)list.Draw(2), std::out_of_range);
  EXPECT_THROW(RasterImage(-1, 5), std::invalid_argument);
}
