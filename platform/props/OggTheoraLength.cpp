#include "platform/props/OggTheoraLength.h"

#include <cstddef>

#include "platform/base/LittleEndian.h"

namespace foliant::ogg {
namespace {

// A page's header: "OggS", version, flags, granule position (64-bit), serial number, sequence
// number, checksum, segment count and the segment table (RFC 3533).
constexpr std::size_t kPageHeader = 27;

std::uint32_t byteAt(std::string_view s, std::size_t at) { return static_cast<std::uint8_t>(s[at]); }

std::uint32_t bigEndian32(std::string_view s, std::size_t at) {
  return (byteAt(s, at) << 24) | (byteAt(s, at + 1) << 16) | (byteAt(s, at + 2) << 8) | byteAt(s, at + 3);
}

std::uint64_t granuleAt(std::string_view s, std::size_t at) {
  return loadLE32(&s[at + 6]) | (std::uint64_t{loadLE32(&s[at + 10])} << 32);
}

} // namespace

std::optional<double> theoraSeconds(std::string_view head, std::string_view tail) {
  if (head.size() < kPageHeader || head.substr(0, 4) != "OggS") return std::nullopt;
  const std::uint32_t serial = loadLE32(&head[14]);
  const std::size_t packet = kPageHeader + byteAt(head, 26);
  // The identification header: "\x80theora", version, sizes, then the frame rate's
  // numerator and denominator and, in its last two bytes, the granule shift.
  if (head.size() < packet + 42 || head.substr(packet, 7) != "\x80theora") return std::nullopt;
  const std::uint32_t numerator = bigEndian32(head, packet + 22);
  const std::uint32_t denominator = bigEndian32(head, packet + 26);
  const std::uint32_t shift = ((byteAt(head, packet + 40) & 3) << 3) | (byteAt(head, packet + 41) >> 5);
  if (numerator == 0 || denominator == 0) return std::nullopt;
  // The last page of the stream that ends a packet (a granule position other than -1).
  std::size_t at = tail.size();
  while (at > 0) {
    at = tail.rfind("OggS", at - 1);
    if (at == std::string_view::npos) break;
    if (tail.size() - at < kPageHeader || loadLE32(&tail[at + 14]) != serial) continue;
    const std::uint64_t granule = granuleAt(tail, at);
    if (granule == ~std::uint64_t{0}) continue;
    // Frames: the last key frame's number plus the frames since it.
    const std::uint64_t frames = (granule >> shift) + (granule & ((std::uint64_t{1} << shift) - 1));
    return static_cast<double>(frames) * denominator / numerator;
  }
  return std::nullopt;
}

} // namespace foliant::ogg
