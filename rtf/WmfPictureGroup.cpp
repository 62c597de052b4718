#include "rtf/WmfPictureGroup.h"

#include "rtf/BmpFile.h"

#include "platform/base/HexDigits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace foliant {
namespace {

// Our own numbers are written least significant byte first in upper-case hexadecimal;
// the fixed records below are lower case.
void appendHexLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    appendUpperHex(out, static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t readLe32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Picture size in twips-like units of the \picw and \pich words: 25.3 per pixel.
int pictureExtent(int pixels) { return static_cast<int>(std::lround(pixels * 25.3)); }

} // namespace

RasterImage FitRTFPicture(const RasterImage& picture) {
  if (picture.Width() <= kMaxRTFPictureSide && picture.Height() <= kMaxRTFPictureSide)
    return picture;
  return picture.Stretched(std::min(picture.Width(), kMaxRTFPictureSide),
                           std::min(picture.Height(), kMaxRTFPictureSide));
}

std::string WmfPictureGroup(const RasterImage& bitmap) {
  if (bitmap.Empty())
    throw std::invalid_argument("An empty picture has no picture group");
  const std::string bmp = EncodeBmpFile(bitmap);
  const std::uint32_t fileSize = readLe32(bmp, 2);
  // META_STRETCHDIB: 14 words of fields, then the bitmap without its 14-byte file header.
  const std::uint32_t recordWords = fileSize / 2 + 7;
  const auto width = static_cast<std::uint32_t>(bitmap.Width());
  const auto height = static_cast<std::uint32_t>(bitmap.Height());

  std::string group = "{\\sb0\\li0\\sl0\\slmult0 {\\pict\\wmetafile8\\picw" +
                      std::to_string(pictureExtent(bitmap.Width())) + "\\pich" +
                      std::to_string(pictureExtent(bitmap.Height())) + "\\picbmp\\picbpp4\r\n";
  group.reserve(group.size() + 2 * bmp.size() + 256);
  // META_HEADER: type 1, 9 header words, version 0x0300, size in words, no objects, largest record.
  group += "010009000003";
  appendHexLe(group, recordWords + 36, 4);
  group += "0000";
  appendHexLe(group, recordWords, 4);
  group += "0000";
  group += "050000000b0200000000"; // META_SETWINDOWORG 0, 0
  group += "050000000c02";         // META_SETWINDOWEXT height, width
  appendHexLe(group, height, 2);
  appendHexLe(group, width, 2);
  // META_SETTEXTCOLOR black, META_SETBKCOLOR white, META_SETSTRETCHBLTMODE COLORONCOLOR.
  group += "05000000090200000000050000000102ffffff000400000007010300";
  appendHexLe(group, recordWords, 4);
  group += "430f2000cc000000"; // META_STRETCHDIB, SRCCOPY, DIB_RGB_COLORS
  for (int pass = 0; pass < 2; ++pass) {
    appendHexLe(group, height, 2);
    appendHexLe(group, width, 2);
    group += "00000000";
  }
  group += "\r\n";
  constexpr std::size_t kBytesPerLine = 64;
  for (std::size_t at = kBmpFileHeaderSize; at < bmp.size(); at += kBytesPerLine) {
    const std::size_t end = std::min(at + kBytesPerLine, bmp.size());
    for (std::size_t i = at; i < end; ++i)
      appendHexLe(group, static_cast<unsigned char>(bmp[i]), 1);
    group += "\r\n";
  }
  group += "030000000000}}\r\n"; // META_EOF, then the picture and paragraph groups end
  return group;
}

} // namespace foliant
