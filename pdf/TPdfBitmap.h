#pragma once
// A device-independent bitmap as metafiles carry it: rows padded to 32 bits, bottom-up
// unless TopDown, pixels of 1, 4 or 8 bits through a palette, or 16 (5-5-5), 24 or 32 bits
// in blue-green-red order.

#include "platform/base/Color.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace foliant {

class TPdfBitmap {
public:
  // A zeroed bitmap; bitsPerPixel one of 1, 4, 8, 16, 24, 32. Bad values raise EPdfInvalidValue.
  TPdfBitmap(int width, int height, int bitsPerPixel);

  [[nodiscard]] int Width() const { return m_width; }
  [[nodiscard]] int Height() const { return m_height; }
  [[nodiscard]] int BitsPerPixel() const { return m_bitsPerPixel; }
  [[nodiscard]] std::size_t Stride() const { return m_stride; }
  [[nodiscard]] bool IsIndexed() const { return m_bitsPerPixel <= 8; }

  bool TopDown = false;
  // Palette entries as 0x00RRGGBB (the byte order of an RGBQUAD read little-endian).
  std::vector<std::uint32_t> Palette;
  // A colour (0x00BBGGRR) drawn as transparent.
  std::optional<TColor> TransparentColor;

  // All rows in memory order.
  [[nodiscard]] std::vector<std::uint8_t>& Bits() { return m_bits; }
  [[nodiscard]] const std::vector<std::uint8_t>& Bits() const { return m_bits; }
  // Row `y` counted from the top of the picture.
  [[nodiscard]] std::uint8_t* Row(int y);
  [[nodiscard]] const std::uint8_t* Row(int y) const;

  // Palette index of pixel x in `row` (indexed bitmaps).
  [[nodiscard]] std::uint8_t IndexAt(const std::uint8_t* row, int x) const;
  // Red, green and blue of pixel x in `row` (any depth).
  void RgbAt(const std::uint8_t* row, int x, std::uint8_t rgb[3]) const;

private:
  int m_width;
  int m_height;
  int m_bitsPerPixel;
  std::size_t m_stride;
  std::vector<std::uint8_t> m_bits;
};

} // namespace foliant
