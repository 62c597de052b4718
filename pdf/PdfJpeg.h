#pragma once
// JPEG through libjpeg (version 62): reading a picture's header, decoding to RGB and
// encoding RGB samples. Corrupt data raise EPdfInvalidValue; library failures while
// encoding raise EPdfCompressionError.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

struct TPdfJpegInfo {
  int Width = 0;
  int Height = 0;
  int Components = 0;  // 1 grey, 3 colour, 4 CMYK
};

TPdfJpegInfo ReadJpegInfo(std::string_view jpeg);
// Top-down RGB samples, 3 bytes a pixel; grey pictures are expanded.
std::vector<std::uint8_t> DecodeJpegRgb(std::string_view jpeg, TPdfJpegInfo& info);
// `rgb` holds width x height pixels top-down, 3 bytes each; quality 1..100.
std::string EncodeJpegRgb(int width, int height, const std::vector<std::uint8_t>& rgb, int quality);

} // namespace foliant
