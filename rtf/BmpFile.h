#pragma once
// The Windows BMP file image of a picture: 24 bits per pixel, rows bottom-up, each row
// padded to 4 bytes; transparent pixels are laid on white.

#include "rtf/RasterImage.h"

#include <string>

namespace foliant {

inline constexpr std::size_t kBmpFileHeaderSize = 14;

[[nodiscard]] std::string EncodeBmpFile(const RasterImage& picture);

} // namespace foliant
