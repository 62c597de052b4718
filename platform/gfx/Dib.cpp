/*
 * Converts between Bitmap's top-down 0xAARRGGBB pixels and device-independent bitmap data, held as
 * a header with its optional colour table or masks in one byte span and the pixel rows in another.
 * encodeDib always writes a 40-byte header with 24-bit bottom-up rows. decodeDib reads 12-byte
 * headers and headers of 40 bytes or more, at 1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed
 * or, for 16 and 32 bits, with bit masks. Size, format and truncation problems raise
 * EmfFormatError carrying the caller's offset.
 */
#include "platform/gfx/Dib.h"

#include "platform/base/LittleEndian.h"
#include "platform/gfx/EmfFormatError.h"

#include <cstdlib>

namespace foliant {
namespace {

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::int64_t kMaxPixels = 1LL << 26; // 64 M pixels: refuse absurd sizes from damaged headers

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) { return loadLE32(&b[at]); }
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) { return loadLE16(&b[at]); }

// Expands a masked channel to 8 bits.
std::uint32_t channel(std::uint32_t value, std::uint32_t mask) {
  if (mask == 0)
    return 0;
  int shift = 0;
  while (!((mask >> shift) & 1))
    ++shift;
  const std::uint32_t max = mask >> shift;
  return ((value & mask) >> shift) * 255 / max;
}

} // namespace

DibData encodeDib(const Bitmap& bmp) {
  DibData d;
  // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and is stored as 16.
  const std::uint32_t stride = (static_cast<std::uint32_t>(bmp.width) * 3 + 3) & ~3u;
  auto put32 = [&d](std::uint32_t v) { appendLE32(d.info, v); };
  auto put16 = [&d](std::uint16_t v) { appendLE16(d.info, v); };
  put32(40);
  put32(static_cast<std::uint32_t>(bmp.width));
  put32(static_cast<std::uint32_t>(bmp.height)); // positive: bottom-up rows
  put16(1);
  put16(24);
  put32(BI_RGB);
  put32(stride * static_cast<std::uint32_t>(bmp.height));
  put32(3780); // 96 dpi in pixels per metre
  put32(3780);
  put32(0);
  put32(0);
  d.bits.assign(static_cast<std::size_t>(stride) * bmp.height, 0);
  for (int y = 0; y < bmp.height; ++y) {
    // Row y of the bitmap goes to row height-1-y of the bits. Each pixel is written as blue,
    // green, red, and its alpha is dropped.
    std::uint8_t* row = d.bits.data() + static_cast<std::size_t>(bmp.height - 1 - y) * stride;
    for (int x = 0; x < bmp.width; ++x) {
      const std::uint32_t p = bmp.pixel(x, y);
      row[x * 3] = static_cast<std::uint8_t>(p);
      row[x * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
      row[x * 3 + 2] = static_cast<std::uint8_t>(p >> 16);
    }
  }
  return d;
}

Bitmap decodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, std::size_t at) {
  if (info.size() < 12)
    throw EmfFormatError("bitmap header too short", at);
  const std::uint32_t headerSize = le32(info, 0);
  // Only the 12-byte core header and headers of 40 bytes or more are accepted, and the header must
  // fit inside info.
  if (headerSize > info.size() || (headerSize != 12 && headerSize < 40))
    throw EmfFormatError("bitmap header size out of range", at);
  std::int64_t width, height;
  std::uint16_t bpp;
  std::uint32_t compression = BI_RGB, colorsUsed = 0;
  // The core header holds 16-bit sizes and has no compression field or colour count.
  if (headerSize == 12) {
    width = le16(info, 4);
    height = static_cast<std::int16_t>(le16(info, 6));
    bpp = le16(info, 10);
  } else {
    width = static_cast<std::int32_t>(le32(info, 4));
    height = static_cast<std::int32_t>(le32(info, 8));
    bpp = le16(info, 14);
    compression = le32(info, 16);
    colorsUsed = le32(info, 32);
  }
  const bool topDown = height < 0;
  // A negative height marks top-down rows; its magnitude is the row count.
  height = std::llabs(height);
  if (width <= 0 || height <= 0 || width * height > kMaxPixels)
    throw EmfFormatError("bitmap size out of range", at);
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
    throw EmfFormatError("unsupported bitmap compression " + std::to_string(compression), at);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    throw EmfFormatError("unsupported bits per pixel " + std::to_string(bpp), at);

  // Colour table or masks follow the header.
  const std::size_t entrySize = headerSize == 12 ? 3 : 4;
  // Core headers use 3-byte table entries and larger headers 4-byte ones; each entry is read as
  // blue, green, red.
  std::vector<std::uint32_t> palette;
  // Default masks are 5-5-5 for 16 bits and 8-8-8 for 32 bits, used when BI_BITFIELDS supplies
  // none.
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bpp == 32)
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (compression == BI_BITFIELDS) {
    // The three masks follow a 40-byte header and sit at the same place inside larger ones.
    if (headerSize < 40 || info.size() < 52)
      throw EmfFormatError("bitmap masks missing", at);
    for (int i = 0; i < 3; ++i)
      masks[i] = le32(info, 40 + 4 * i);
  } else if (bpp <= 8) {
    // A colour count of zero means the full 2^bpp entries; a stated count is capped at 256.
    const std::size_t count = colorsUsed ? std::min<std::size_t>(colorsUsed, 256) : (1u << bpp);
    if (headerSize + count * entrySize > info.size())
      throw EmfFormatError("bitmap colour table truncated", at);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t e = headerSize + i * entrySize;
      palette.push_back(0xFF000000u | (info[e + 2] << 16) | (info[e + 1] << 8) | info[e]);
    }
  }

  // Rows are padded to 32 bits: width 10 at 4 bits is 40 bits, rounded up to 64, so each row is 8
  // bytes.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
  if (stride * static_cast<std::size_t>(height) > bits.size())
    throw EmfFormatError("bitmap bits truncated", at);
  Bitmap out(static_cast<int>(width), static_cast<int>(height));
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bits.data() + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    for (std::int64_t x = 0; x < width; ++x) {
      // Every decoded pixel is fully opaque.
      std::uint32_t argb = 0xFF000000u;
      switch (bpp) {
      case 1:
      case 4:
      case 8: {
        const std::size_t bitPos = static_cast<std::size_t>(x) * bpp;
        // Pixels are packed from the high bits of each byte downward: at 4 bits, x 3 gives bitPos
        // 12, byte 1 and shift 0, so its low nibble.
        const unsigned shift = 8 - bpp - (bitPos % 8);
        const unsigned index = (row[bitPos / 8] >> shift) & ((1u << bpp) - 1);
        // An index past the end of the table gives opaque black.
        argb = index < palette.size() ? palette[index] : 0xFF000000u;
        break;
      }
      case 16: {
        const std::uint32_t v = loadLE16(row + x * 2);
        argb |= (channel(v, masks[0]) << 16) | (channel(v, masks[1]) << 8) | channel(v, masks[2]);
        break;
      }
      case 24:
        argb |= (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
        break;
      default: {
        const std::uint32_t v = loadLE32(row + x * 4);
        argb |= (channel(v, masks[0]) << 16) | (channel(v, masks[1]) << 8) | channel(v, masks[2]);
        break;
      }
      }
      out.setPixel(static_cast<int>(x), static_cast<int>(y), argb);
    }
  }
  return out;
}

} // namespace foliant
