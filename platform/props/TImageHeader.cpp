/*
 * Recognises JPEG, PNG, GIF and BMP by their signatures and reads size, bit depth and density from
 * their headers. PNG, GIF and BMP are read from the head alone. JPEG walks its segment chain
 * through Source, which serves bytes from the head and, past it, through an optional ReadAt
 * limited to kMaxSegmentsBeyondHead reads. jpegWholeSegments walks the same chain within the head
 * only, to tell where the head's last whole segment ends.
 */
#include "platform/props/TImageHeader.h"

#include "platform/base/LittleEndian.h"

#include <algorithm>

namespace foliant {
namespace {

std::uint32_t be16(std::string_view s, std::size_t at) {
  return (static_cast<std::uint8_t>(s[at]) << 8) | static_cast<std::uint8_t>(s[at + 1]);
}
// Like the other helpers here, this reads unchecked; callers make sure the bytes are present.
std::uint32_t be32(std::string_view s, std::size_t at) { return (be16(s, at) << 16) | be16(s, at + 2); }
std::uint32_t le16(std::string_view s, std::size_t at) { return loadLE16(&s[at]); }
std::uint32_t le32(std::string_view s, std::size_t at) { return loadLE32(&s[at]); }

// The file's bytes: its head, then reads past it (bounded in number).
class Source {
public:
  Source(std::string_view head, const TImageHeader::ReadAt* beyond) : m_head(head), m_beyond(beyond) {}

  // `n` bytes at `at`; empty where the file (or what may be read of it) ends first.
  std::string_view get(std::uint64_t at, std::size_t n) {
    // A view past the head points into m_read, so it holds only until the next get.
    if (at + n <= m_head.size()) return m_head.substr(static_cast<std::size_t>(at), n);
    // Each read past the head counts; once past the limit, the file is treated as ending there.
    if (m_beyond == nullptr || ++m_reads > TImageHeader::kMaxSegmentsBeyondHead) return {};
    m_read = (*m_beyond)(at, n);
    return m_read.size() == n ? std::string_view(m_read) : std::string_view();
  }

private:
  std::string_view m_head;
  const TImageHeader::ReadAt* m_beyond;
  std::string m_read;
  int m_reads = 0;
};

std::uint8_t byteAt(std::string_view s, std::size_t at) { return static_cast<std::uint8_t>(s[at]); }

bool isFrameMarker(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone: TEM, RSTn, SOI.
bool isBareMarker(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8); }

// An APP0 "JFIF" segment's density (from its start): units 1 per inch, 2 per centimetre,
// 0 an aspect ratio only.
void readJfifDensity(std::string_view segment, TImageHeader& h) {
  // segment starts at the marker: FF E0, a 2-byte length, then "JFIF\0" at 4, units at 11, and
  // densities at 12 and 14.
  if (segment.substr(4, 5) != std::string_view("JFIF\0", 5)) return;
  // Example: units 2 with a density of 118 gives 118 × 2.54 ≈ 299.7 dpi.
  const double perUnit = byteAt(segment, 11) == 1 ? 1 : byteAt(segment, 11) == 2 ? 2.54 : 0;
  h.xDpi = be16(segment, 12) * perUnit;
  h.yDpi = be16(segment, 14) * perUnit;
}

std::optional<TImageHeader> jpeg(Source& s) {
  // Markers from SOI on; each segment but SOI/EOI/RSTn/TEM carries a 2-byte length.
  TImageHeader h;
  // Starts past the two bytes of the SOI marker.
  std::uint64_t at = 2;
  for (;;) {
    const std::string_view mark = s.get(at, 4);
    if (mark.empty() || byteAt(mark, 0) != 0xFF) return std::nullopt;
    const std::uint8_t marker = byteAt(mark, 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (isBareMarker(marker)) {
      at += 2;
      continue;
    }
    const std::uint32_t length = be16(mark, 2);
    if (length < 2) return std::nullopt;
    if (isFrameMarker(marker)) {
      // Frame header: length at 2, precision at 4, height at 5, width at 7, component count at 9.
      // Depth is precision × components, e.g. 8 × 3 = 24.
      const std::string_view frame = s.get(at, 10);
      if (frame.empty()) return std::nullopt;
      h.height = be16(frame, 5);
      h.width = be16(frame, 7);
      h.bitDepth = byteAt(frame, 4) * byteAt(frame, 9);
      return h;
    }
    // A scan or the end of the image before any frame header means the walk can find no size.
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // scan data before a frame header
    if (marker == 0xE0 && length >= 16) {
      const std::string_view app0 = s.get(at, 18);
      if (!app0.empty()) readJfifDensity(app0, h);
    }
    // The length counts its own two bytes but not the marker's, so the next marker is at at + 2 +
    // length.
    at += 2 + length;
  }
}

// The pHYs chunk among those before the image data: pixels per metre, unit 1 the metre,
// 0 an aspect ratio only.
void readPngDensity(std::string_view s, TImageHeader& h) {
  // Skips the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, the data and a
  // 4-byte CRC.
  std::size_t at = 8;
  while (at + 8 <= s.size()) {
    const std::uint32_t length = be32(s, at);
    const std::string_view type = s.substr(at + 4, 4);
    if (type == "IDAT" || length > s.size()) return;
    if (type == "pHYs" && length == 9 && at + 17 <= s.size()) {
      if (byteAt(s, at + 16) == 1) {
        // Pixels per metre × 0.0254 metres per inch: 2835 gives about 72 dpi.
        h.xDpi = be32(s, at + 8) * 0.0254;
        h.yDpi = be32(s, at + 12) * 0.0254;
      }
      return;
    }
    at += 12 + std::size_t{length};
  }
}

std::optional<TImageHeader> png(std::string_view s) {
  // IHDR follows the 8-byte signature and the 4-byte length. Width is at 16, height at 20, depth
  // at 24 and colour type at 25; 29 bytes cover the header through byte 28.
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
  readPngDensity(s, h);
  return h;
}

std::optional<TImageHeader> gif(std::string_view s) {
  if (s.size() < 11) return std::nullopt;
  TImageHeader h;
  h.width = le16(s, 6);
  h.height = le16(s, 8);
  // The low three bits n give a global colour table of 2^(n+1) entries, so the bits per entry are
  // n + 1.
  h.bitDepth = (static_cast<std::uint8_t>(s[10]) & 7) + 1;  // size of the global colour table
  return h;
}

std::optional<TImageHeader> bmp(std::string_view s) {
  // Offset 14 holds the DIB header size. 12 means the OS/2 core header; larger headers have 32-bit
  // width and height at 18 and 22, and depth at 28.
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
  // The value is widened to 64 bits before negation, so the most negative height does not
  // overflow.
  h.height = static_cast<std::uint32_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
  h.bitDepth = le16(s, 28);
  return h;
}

} // namespace

// SOI is FF D8, followed by the FF of the next marker.
bool TImageHeader::isJpeg(std::string_view s) {
  return s.size() >= 3 && static_cast<std::uint8_t>(s[0]) == 0xFF && static_cast<std::uint8_t>(s[1]) == 0xD8 &&
         static_cast<std::uint8_t>(s[2]) == 0xFF;
}

std::optional<TImageHeader> TImageHeader::parse(std::string_view s) { return parse(s, nullptr); }

std::optional<TImageHeader> TImageHeader::parse(std::string_view s, const ReadAt& beyond) {
  if (isJpeg(s)) {
    // An empty ReadAt becomes null, so Source stops at the head.
    Source source(s, beyond ? &beyond : nullptr);
    return jpeg(source);
  }
  if (s.size() >= 8 && s.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return png(s);
  if (s.size() >= 6 && (s.substr(0, 6) == "GIF87a" || s.substr(0, 6) == "GIF89a")) return gif(s);
  if (s.size() >= 2 && s.substr(0, 2) == "BM") return bmp(s);
  return std::nullopt;
}

std::size_t TImageHeader::jpegWholeSegments(std::string_view s) {
  std::size_t at = 2;
  while (at + 4 <= s.size()) {
    if (byteAt(s, at) != 0xFF) return s.size();
    const std::uint8_t marker = byteAt(s, at + 1);
    if (marker == 0xFF || isBareMarker(marker)) {
      at += marker == 0xFF ? 1 : 2;
      continue;
    }
    // At a scan or at the end of the image, everything in the head counts as whole.
    if (marker == 0xDA || marker == 0xD9) return s.size();
    const std::size_t next = at + 2 + be16(s, at + 2);
    // Example: in a 1000-byte head, a segment at 900 that claims 300 bytes gives 900, the start of
    // the cut segment.
    if (next > s.size()) return at;
    at = next;
  }
  return std::min(at, s.size());
}

} // namespace foliant
