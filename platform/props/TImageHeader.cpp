#include "platform/props/TImageHeader.h"

#include "platform/base/LittleEndian.h"

namespace foliant {
namespace {

std::uint32_t be16(std::string_view s, std::size_t at) {
  return (static_cast<std::uint8_t>(s[at]) << 8) | static_cast<std::uint8_t>(s[at + 1]);
}
std::uint32_t be32(std::string_view s, std::size_t at) { return (be16(s, at) << 16) | be16(s, at + 2); }
std::uint32_t le16(std::string_view s, std::size_t at) { return loadLE16(&s[at]); }
std::uint32_t le32(std::string_view s, std::size_t at) { return loadLE32(&s[at]); }

std::optional<TImageHeader> jpeg(std::string_view s) {
  // Markers from SOI on; each segment but SOI/EOI/RSTn/TEM carries a 2-byte length.
  std::size_t at = 2;
  while (at + 4 <= s.size()) {
    if (static_cast<std::uint8_t>(s[at]) != 0xFF) return std::nullopt;
    const std::uint8_t marker = static_cast<std::uint8_t>(s[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      at += 2;
      continue;
    }
    const std::uint32_t length = be16(s, at + 2);
    if (length < 2) return std::nullopt;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 10 > s.size()) return std::nullopt;
      TImageHeader h;
      h.height = be16(s, at + 5);
      h.width = be16(s, at + 7);
      h.bitDepth = static_cast<std::uint8_t>(s[at + 4]) * static_cast<std::uint8_t>(s[at + 9]);
      return h;
    }
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // scan data before a frame header
    at += 2 + length;
  }
  return std::nullopt;
}

std::optional<TImageHeader> png(std::string_view s) {
  if (s.size() < 29 || s.substr(12, 4) != "IHDR") return std::nullopt;
  TImageHeader h;
  h.width = be32(s, 16);
  h.height = be32(s, 20);
  const std::uint32_t depth = static_cast<std::uint8_t>(s[24]);
  switch (static_cast<std::uint8_t>(s[25])) {  // colour type: samples per pixel
    case 0: h.bitDepth = depth; break;
    case 2: h.bitDepth = depth * 3; break;
    case 3: h.bitDepth = depth; break;
    case 4: h.bitDepth = depth * 2; break;
    case 6: h.bitDepth = depth * 4; break;
    default: return std::nullopt;
  }
  return h;
}

std::optional<TImageHeader> gif(std::string_view s) {
  if (s.size() < 11) return std::nullopt;
  TImageHeader h;
  h.width = le16(s, 6);
  h.height = le16(s, 8);
  h.bitDepth = (static_cast<std::uint8_t>(s[10]) & 7) + 1;  // size of the global colour table
  return h;
}

std::optional<TImageHeader> bmp(std::string_view s) {
  if (s.size() < 30 || le32(s, 14) < 12) return std::nullopt;
  TImageHeader h;
  if (le32(s, 14) == 12) {  // OS/2 core header: 16-bit fields
    h.width = le16(s, 18);
    h.height = le16(s, 20);
    h.bitDepth = le16(s, 24);
    return h;
  }
  const auto height = static_cast<std::int32_t>(le32(s, 22));  // negative: top-down rows
  h.width = le32(s, 18);
  h.height = static_cast<std::uint32_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
  h.bitDepth = le16(s, 28);
  return h;
}

} // namespace

bool TImageHeader::isJpeg(std::string_view s) {
  return s.size() >= 3 && static_cast<std::uint8_t>(s[0]) == 0xFF && static_cast<std::uint8_t>(s[1]) == 0xD8 &&
         static_cast<std::uint8_t>(s[2]) == 0xFF;
}

std::optional<TImageHeader> TImageHeader::parse(std::string_view s) {
  if (isJpeg(s)) return jpeg(s);
  if (s.size() >= 8 && s.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return png(s);
  if (s.size() >= 6 && (s.substr(0, 6) == "GIF87a" || s.substr(0, 6) == "GIF89a")) return gif(s);
  if (s.size() >= 2 && s.substr(0, 2) == "BM") return bmp(s);
  return std::nullopt;
}

} // namespace foliant
