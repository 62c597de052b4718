#include "platform/gfx/LogFont.h"

#include <cmath>
#include <cstdlib>

namespace foliant {

LogFont LogFont::fromSpec(const FontSpec& spec, int dpi) {
  LogFont f;
  f.faceName = spec.name;
  f.height = -static_cast<int>(std::lround(std::abs(spec.size) * static_cast<double>(dpi) / 72.0));
  f.weight = spec.bold() ? FW_BOLD : FW_NORMAL;
  f.italic = spec.italic();
  f.underline = spec.underline();
  f.strikeOut = spec.strikeOut();
  f.charSet = spec.charset;
  return f;
}

} // namespace foliant
