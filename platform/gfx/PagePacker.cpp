/*
 * packBytes stores the input length as four little-endian bytes, then the zlib stream. unpackBytes
 * reads that length back, allocates exactly that many bytes and demands that zlib fills them all.
 */
#include "platform/gfx/PagePacker.h"

#include "platform/base/LittleEndian.h"

#include <zlib.h>

#include <string>

namespace foliant {
namespace {

constexpr std::size_t kLengthBytes = 4;
// The cap also keeps each length within the 32-bit header and zlib's uLong.
constexpr std::uint32_t kMaxUnpacked = 1u << 30; // a page metafile is never near 1 GiB

} // namespace

std::vector<std::uint8_t> packBytes(std::span<const std::uint8_t> data) {
  if (data.size() > kMaxUnpacked)
    throw PackError("Page too large to pack: " + std::to_string(data.size()) + " bytes");
  // compressBound is zlib's worst case; the vector is trimmed to the real size afterwards.
  uLongf bound = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(kLengthBytes + bound);
  const auto n = static_cast<std::uint32_t>(data.size());
  storeLE32(out.data(), n);
  // Speed over ratio: pages are packed once per page while a report is laid out.
  if (compress2(out.data() + kLengthBytes, &bound, data.data(), static_cast<uLong>(data.size()), Z_BEST_SPEED) != Z_OK)
    throw PackError("zlib could not pack a page");
  out.resize(kLengthBytes + bound);
  return out;
}

std::vector<std::uint8_t> unpackBytes(std::span<const std::uint8_t> packed) {
  if (packed.size() < kLengthBytes)
    throw PackError("Packed page too short");
  const std::uint32_t n = loadLE32(packed.data());
  if (n > kMaxUnpacked)
    throw PackError("Packed page claims " + std::to_string(n) + " bytes");
  std::vector<std::uint8_t> out(n);
  uLongf length = n;
  const int rc = uncompress(out.data(), &length, packed.data() + kLengthBytes, static_cast<uLong>(packed.size() - kLengthBytes));
  // A length short of the stored one means the stream ended early, so it is refused even when zlib
  // reports success.
  if (rc != Z_OK || length != n)
    throw PackError("Packed page is damaged (zlib code " + std::to_string(rc) + ")");
  return out;
}

} // namespace foliant
