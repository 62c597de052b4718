/*
 * Stores pixels row by row in one vector, with every coordinate checked through index. Draw blends
 * another picture over this one pixel by pixel, clipping to this picture's bounds. Stretched
 * builds a resized copy by sampling the nearest source pixel.
 */
#include "rtf/RasterImage.h"

#include <stdexcept>
#include <string>

namespace foliant {
namespace {

// Source-over blend by the over pixel's alpha, with a result that is always opaque. Example: alpha
// 0x80, over channel 255 and under channel 0 give (255 * 128 + 127) / 255 = 128.
std::uint32_t blend(std::uint32_t over, std::uint32_t under) {
  const std::uint32_t alpha = over >> 24;
  if (alpha == 0xFF)
    return over;
  if (alpha == 0)
    return under;
  std::uint32_t result = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t a = (over >> shift) & 0xFF;
    const std::uint32_t b = (under >> shift) & 0xFF;
    result |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return result;
}

} // namespace

// A zero side is accepted and yields an empty picture.
RasterImage::RasterImage(int width, int height, std::uint32_t fill) : m_width(width), m_height(height) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
    throw std::invalid_argument("Picture size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is out of range");
  m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

std::size_t RasterImage::index(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height)
    throw std::out_of_range("Pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the picture");
  // Row-major layout: (x, y) sits at y * width + x.
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
}

void RasterImage::Draw(const RasterImage& source, int x, int y) {
  for (int sy = 0; sy < source.m_height; ++sy) {
    const int ty = y + sy;
    if (ty < 0 || ty >= m_height)
      continue;
    for (int sx = 0; sx < source.m_width; ++sx) {
      const int tx = x + sx;
      if (tx < 0 || tx >= m_width)
        continue;
      std::uint32_t& target = m_pixels[index(tx, ty)];
      target = blend(source.Pixel(sx, sy), target);
    }
  }
}

RasterImage RasterImage::Stretched(int width, int height) const {
  RasterImage result(width, height);
  // An empty source leaves the new picture white at the requested size.
  if (Empty())
    return result;
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(static_cast<long long>(y) * m_height / height);
    for (int x = 0; x < width; ++x) {
      // Nearest pixel by truncation: stretching a width of 4 to 8 maps x = 5 to 5 * 4 / 8 = 2.
      const int sx = static_cast<int>(static_cast<long long>(x) * m_width / width);
      result.SetPixel(x, y, Pixel(sx, sy));
    }
  }
  return result;
}

} // namespace foliant
