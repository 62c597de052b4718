/*
 * Resolves stored colours to plain RGB. The two sentinels give black, system colours read a table
 * of desktop defaults, and anything else keeps its low three bytes.
 */
#include "platform/base/Color.h"

#include <array>

namespace foliant {
namespace {

// Classic desktop defaults for the 31 system colour indexes, as 0xRRGGBB for readability.
constexpr std::array<std::uint32_t, 31> kSystemRgb = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};

} // namespace

TColor ColorToRGB(TColor color) {
  if (color == clNone || color == clDefault)
    return clBlack;
  if (isSystemColor(color)) {
    const std::size_t index = static_cast<std::uint32_t>(color) & 0xFF;
    // System indexes 31 to 255 have no default and give black.
    if (index >= kSystemRgb.size())
      return clBlack;
    const std::uint32_t rgb = kSystemRgb[index];
    // The table is 0xRRGGBB, so the bytes are swapped: index 13's 0x0078D7 becomes 0xD77800.
    return makeColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  return color & 0x00FFFFFF;
}

} // namespace foliant
