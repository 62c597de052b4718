#pragma once
// Pixel size, bit depth and resolution from the first bytes of a JPEG, PNG, GIF or BMP file,
// without decoding any pixels.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace foliant {

struct TImageHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bitDepth = 0;  // bits per pixel; 0 when the header does not say
  // Dots per inch from a JFIF density or a PNG pHYs chunk; 0 where the file gives only an
  // aspect ratio or nothing.
  double xDpi = 0;
  double yDpi = 0;

  // Up to `length` bytes of the file at `offset` (fewer at its end or once the budget is spent).
  using ReadAt = std::function<std::string(std::uint64_t offset, std::size_t length)>;

  // Parses `head` (the file's first bytes); nullopt for other formats or a header that is
  // cut short or malformed.
  [[nodiscard]] static std::optional<TImageHeader> parse(std::string_view head);
  // The same, but a JPEG's segments that go on past `head` (an editor's metadata of many
  // megabytes before the frame header) are walked by their lengths through `beyond`: a few
  // bytes of each segment's start, none of its body.
  [[nodiscard]] static std::optional<TImageHeader> parse(std::string_view head, const ReadAt& beyond);
  [[nodiscard]] static bool isJpeg(std::string_view head);
  // How much of a JPEG's `head` a metadata reader can take: all of it when its segments
  // reach the image data inside it, else the whole segments it holds (then end them with an
  // end-of-image marker, so that the reader stops there instead of failing at the cut).
  [[nodiscard]] static std::size_t jpegWholeSegments(std::string_view head);
  // Segments walked past the head at most: each costs a read.
  static constexpr int kMaxSegmentsBeyondHead = 4096;
};

} // namespace foliant
