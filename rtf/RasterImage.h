#pragma once
// A small in-memory picture: 32-bit pixels 0xAARRGGBB, row 0 at the top.
// Pictures of cells, image-list images and check boxes reach the RTF writer in this form.

#include <cstdint>
#include <vector>

namespace foliant {

class RasterImage {
public:
  static constexpr int kMaxSide = 16384;
  static constexpr std::uint32_t kWhite = 0xFFFFFFFF;

  RasterImage() = default;
  // Throws std::invalid_argument for a negative side or one above kMaxSide.
  RasterImage(int width, int height, std::uint32_t fill = kWhite);

  [[nodiscard]] int Width() const { return m_width; }
  [[nodiscard]] int Height() const { return m_height; }
  [[nodiscard]] bool Empty() const { return m_width == 0 || m_height == 0; }

  [[nodiscard]] std::uint32_t Pixel(int x, int y) const { return m_pixels[index(x, y)]; }
  void SetPixel(int x, int y, std::uint32_t argb) { m_pixels[index(x, y)] = argb; }

  // Draws `source` with its top-left corner at (x, y), blending by its alpha; the parts
  // outside this picture are cut off.
  void Draw(const RasterImage& source, int x, int y);
  // This picture resized to width x height (nearest pixel).
  [[nodiscard]] RasterImage Stretched(int width, int height) const;

private:
  [[nodiscard]] std::size_t index(int x, int y) const;

  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint32_t> m_pixels;
};

} // namespace foliant
