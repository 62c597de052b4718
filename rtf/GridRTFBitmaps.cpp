/*
 * Paints the two check-box bitmaps from 16-row character drawings, one pixel per character, and
 * hands them out by resource name.
 */
#include "rtf/GridRTFBitmaps.h"

#include <array>
#include <stdexcept>
#include <string>

namespace foliant {
namespace {

using Drawing = std::array<std::string_view, 16>;

// '.' white, 'G' the grey frame, 'X' the black tick.
constexpr Drawing kCheckedBox = {
    "................", ".GGGGGGGGGGGGGG.", ".G............G.", ".G..........X.G.",
    ".G.........XX.G.", ".G........XXX.G.", ".G.X.....XXX..G.", ".G.XX...XXX...G.",
    ".G.XXX.XXX....G.", ".G..XXXXX.....G.", ".G...XXX......G.", ".G....X.......G.",
    ".G............G.", ".G............G.", ".GGGGGGGGGGGGGG.", "................"};

constexpr Drawing kUncheckedBox = {
    "................", ".GGGGGGGGGGGGGG.", ".G............G.", ".G............G.",
    ".G............G.", ".G............G.", ".G............G.", ".G............G.",
    ".G............G.", ".G............G.", ".G............G.", ".G............G.",
    ".G............G.", ".G............G.", ".GGGGGGGGGGGGGG.", "................"};

// Any character other than G or X, the '.' border included, becomes white, so each bitmap stays
// opaque.
std::uint32_t pixelOf(char c) {
  switch (c) {
  case 'G':
    return 0xFF808080;
  case 'X':
    return 0xFF000000;
  default:
    return RasterImage::kWhite;
  }
}

RasterImage paint(const Drawing& drawing) {
  RasterImage bitmap(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      bitmap.SetPixel(x, y, pixelOf(drawing[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
  return bitmap;
}

} // namespace

const RasterImage& GridRTFBitmap(std::string_view name) {
  // Both are painted on the first call, whatever name is asked for, and the references stay valid
  // for the life of the program.
  static const RasterImage checked = paint(kCheckedBox);
  static const RasterImage unchecked = paint(kUncheckedBox);
  if (name == kCheckedBoxBitmap)
    return checked;
  if (name == kUncheckedBoxBitmap)
    return unchecked;
  // Names match exactly, case included; any other name is an error rather than a blank picture.
  throw std::invalid_argument("No bitmap resource named \"" + std::string(name) + "\"");
}

} // namespace foliant
