/*
 * Renders a stored image onto a white picture of the list's size: a larger image is cut off, and a
 * smaller one leaves white beside it.
 */
#include "rtf/RasterImageList.h"

#include <stdexcept>
#include <string>

namespace foliant {

RasterImage RasterImageList::Draw(int index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range("Image " + std::to_string(index) + " is not in the image list of " +
                            std::to_string(Count()));
  RasterImage picture(m_width, m_height);
  picture.Draw(m_images[static_cast<std::size_t>(index)], 0, 0);
  return picture;
}

} // namespace foliant
