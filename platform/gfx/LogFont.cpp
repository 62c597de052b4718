/*
 * Turns a point-sized FontSpec into a LogFont at a given dpi.
 */
#include "platform/gfx/LogFont.h"

#include <cmath>
#include <cstdlib>

namespace foliant {

LogFont LogFont::fromFontSpec(const FontSpec& fontSpec, int dpi) {
  LogFont f;
  f.faceName = fontSpec.name;
  // A negative height is the em height in pixels; for example, 10 pt at 96 dpi gives lround(13.33)
  // = 13, so the height is -13.
  f.height = -static_cast<int>(std::lround(std::abs(fontSpec.size) * static_cast<double>(dpi) / 72.0));
  f.weight = fontSpec.bold() ? FW_BOLD : FW_NORMAL;
  f.italic = fontSpec.italic();
  f.underline = fontSpec.underline();
  f.strikeOut = fontSpec.strikeOut();
  f.charSet = fontSpec.charset;
  return f;
}

} // namespace foliant
