#pragma once
// A picture as 32-bit pixels, 0xAARRGGBB, rows from the top. Metafiles carry it as a
// device-independent bitmap (see Dib.h).

#include <cstdint>
#include <vector>

namespace foliant {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels; // width * height, row 0 at the top

  Bitmap() = default;
  Bitmap(int w, int h, std::uint32_t fill = 0xFFFFFFFF) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  [[nodiscard]] bool isNull() const { return width <= 0 || height <= 0; }
  [[nodiscard]] std::uint32_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  void setPixel(int x, int y, std::uint32_t argb) { pixels[static_cast<std::size_t>(y) * width + x] = argb; }
};

} // namespace foliant
