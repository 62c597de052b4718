/*
 * Holds one device-independent bitmap: a checked size, rows padded to 4 bytes and stored bottom-up
 * unless TopDown, and pixel readers. Row maps a top-based row number to memory. IndexAt extracts
 * packed palette indices, and RgbAt turns any depth into red, green and blue using the palette,
 * 5-5-5 expansion or BGR byte order.
 */
#include "pdf/TPdfBitmap.h"

#include "pdf/EPdfError.h"

#include <string>

namespace foliant {
namespace {
// Keeps one picture's pixels within what a page can sensibly hold (1 GiB of samples).
constexpr std::uint64_t kMaxBitmapBytes = std::uint64_t{1} << 30;
} // namespace

TPdfBitmap::TPdfBitmap(int width, int height, int bitsPerPixel)
    : m_width(width), m_height(height), m_bitsPerPixel(bitsPerPixel), m_stride(0) {
  const bool depthOk = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 ||
                       bitsPerPixel == 24 || bitsPerPixel == 32;
  if (width <= 0 || height <= 0 || !depthOk)
    throw EPdfInvalidValue("TPdfBitmap: " + std::to_string(width) + "x" + std::to_string(height) + " at " +
                           std::to_string(bitsPerPixel) + " bits per pixel");
  // Rounds the bits of a row up to a whole number of 32-bit words. For example, 3 pixels at 24
  // bits is 72 bits, which becomes 3 words or 12 bytes, and 10 pixels at 1 bit becomes 4 bytes.
  m_stride = ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32) * 4;
  // The products are taken in 64 bits so they cannot overflow. Both the stored bytes and the
  // 3-byte-per-pixel RGB size must stay within 1 GiB.
  if (static_cast<std::uint64_t>(m_stride) * static_cast<std::uint64_t>(height) > kMaxBitmapBytes ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 3 > kMaxBitmapBytes)
    throw EPdfInvalidValue("TPdfBitmap: picture too large");
  m_bits.assign(m_stride * static_cast<std::size_t>(height), 0);
}

std::uint8_t* TPdfBitmap::Row(int y) {
  // In a bottom-up bitmap the top row is last in memory. For example, with height 100, y = 0 reads
  // memory row 99.
  const int memoryRow = TopDown ? y : m_height - 1 - y;
  return m_bits.data() + static_cast<std::size_t>(memoryRow) * m_stride;
}

const std::uint8_t* TPdfBitmap::Row(int y) const { return const_cast<TPdfBitmap*>(this)->Row(y); }

std::uint8_t TPdfBitmap::IndexAt(const std::uint8_t* row, int x) const {
  switch (m_bitsPerPixel) {
    // The most significant bit comes first. For example, x = 10 reads byte 1, shifted right by 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    // The high nibble holds the even pixel.
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    // Covers 8 bits per pixel, one byte per index.
    default: return row[x];
  }
}

void TPdfBitmap::RgbAt(const std::uint8_t* row, int x, std::uint8_t rgb[3]) const {
  if (IsIndexed()) {
    const std::uint8_t index = IndexAt(row, x);
    // An index beyond the palette reads as black.
    const std::uint32_t entry = index < Palette.size() ? Palette[index] : 0;
    rgb[0] = static_cast<std::uint8_t>(entry >> 16);
    rgb[1] = static_cast<std::uint8_t>(entry >> 8);
    rgb[2] = static_cast<std::uint8_t>(entry);
    return;
  }
  if (m_bitsPerPixel == 16) {
    // Little-endian 16-bit value with red in bits 10 to 14.
    const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
    // Repeats the top bits into the low ones, so 31 becomes 255 and 16 becomes 132.
    const auto expand = [](unsigned five) { return static_cast<std::uint8_t>((five << 3) | (five >> 2)); };
    rgb[0] = expand((v >> 10) & 31);
    rgb[1] = expand((v >> 5) & 31);
    rgb[2] = expand(v & 31);
    return;
  }
  // The pixel steps by 3 or 4 bytes. For 32 bits the fourth byte is ignored.
  const std::uint8_t* p = row + static_cast<std::size_t>(x) * (m_bitsPerPixel / 8);
  rgb[0] = p[2];
  rgb[1] = p[1];
  rgb[2] = p[0];
}

} // namespace foliant
