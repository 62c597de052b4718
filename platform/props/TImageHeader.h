#pragma once
// Pixel size and bit depth from the first bytes of a JPEG, PNG, GIF or BMP file, without
// decoding any pixels.

#include <cstdint>
#include <optional>
#include <string_view>

namespace foliant {

struct TImageHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bitDepth = 0;  // bits per pixel; 0 when the header does not say

  // Parses `head` (the file's first bytes); nullopt for other formats or a header that is
  // cut short or malformed.
  [[nodiscard]] static std::optional<TImageHeader> parse(std::string_view head);
  [[nodiscard]] static bool isJpeg(std::string_view head);
};

} // namespace foliant
