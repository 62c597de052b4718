#pragma once
// A list of images of one size, addressed by index (a grid's image list).

#include "rtf/RasterImage.h"

#include <vector>

namespace foliant {

class RasterImageList {
public:
  RasterImageList(int imageWidth, int imageHeight) : m_width(imageWidth), m_height(imageHeight) {}

  [[nodiscard]] int ImageWidth() const { return m_width; }
  [[nodiscard]] int ImageHeight() const { return m_height; }
  [[nodiscard]] int Count() const { return static_cast<int>(m_images.size()); }

  void Add(RasterImage image) { m_images.push_back(std::move(image)); }
  // A picture of the list's image size on white with image `index` drawn at its top left.
  // Throws std::out_of_range for an index outside the list.
  [[nodiscard]] RasterImage Draw(int index) const;

private:
  int m_width;
  int m_height;
  std::vector<RasterImage> m_images;
};

} // namespace foliant
