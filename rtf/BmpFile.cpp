/*
 * Writes a picture as a complete BMP file: a 14-byte file header and a 40-byte info header, 54
 * bytes before the pixels, then three bytes per pixel in blue, green, red order, bottom row first.
 */
#include "rtf/BmpFile.h"

#include <cstdint>

namespace foliant {
namespace {

void putLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

std::string EncodeBmpFile(const RasterImage& picture) {
  constexpr std::uint32_t kInfoHeaderSize = 40;
  const auto width = static_cast<std::uint32_t>(picture.Width());
  const auto height = static_cast<std::uint32_t>(picture.Height());
  // Rows round up to a multiple of four bytes: width 5 gives 15 bytes, padded to 16.
  const std::uint32_t rowSize = (width * 3 + 3) & ~3u;
  const std::uint32_t imageSize = rowSize * height;
  const std::uint32_t offset = kBmpFileHeaderSize + kInfoHeaderSize;

  std::string bmp;
  bmp.reserve(offset + imageSize);
  bmp += "BM"; // BITMAPFILEHEADER
  putLe(bmp, offset + imageSize, 4);
  putLe(bmp, 0, 4);
  putLe(bmp, offset, 4);
  putLe(bmp, kInfoHeaderSize, 4); // BITMAPINFOHEADER
  putLe(bmp, width, 4);
  putLe(bmp, height, 4);
  putLe(bmp, 1, 2);  // planes
  putLe(bmp, 24, 2); // bits per pixel
  putLe(bmp, 0, 4);  // BI_RGB
  putLe(bmp, imageSize, 4);
  putLe(bmp, 0, 4);
  putLe(bmp, 0, 4);
  putLe(bmp, 0, 4);
  putLe(bmp, 0, 4);

  // The picture is drawn onto a new image of the same size so that transparency is flattened,
  // since 24-bit rows keep no alpha.
  const RasterImage opaque = [&] {
    RasterImage onWhite(picture.Width(), picture.Height());
    onWhite.Draw(picture, 0, 0);
    return onWhite;
  }();
  for (int y = picture.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const std::uint32_t argb = opaque.Pixel(x, y);
      bmp += static_cast<char>(argb & 0xFF);
      bmp += static_cast<char>((argb >> 8) & 0xFF);
      bmp += static_cast<char>((argb >> 16) & 0xFF);
    }
    // The padding bytes are counted in imageSize, so the sizes written in the headers match the
    // string's length.
    bmp.append(rowSize - width * 3, '\0');
  }
  return bmp;
}

} // namespace foliant
