#include "platform/gfx/FontTextMeasurer.h"

#include "platform/gfx/SizedFont.h"

#include <optional>

namespace foliant {
namespace {

// Columns are measured with one font for thousands of cells in a row: remember the last
// font per thread so that resolving the face is not repeated per string.
const SizedFont& sizedFontFor(const FontSpec& fontSpec, int dpi) {
  thread_local FontSpec lastFont;
  thread_local int lastDpi = 0;
  thread_local std::optional<SizedFont> last;
  if (!last || lastDpi != dpi || !(lastFont == fontSpec)) {
    last.emplace(SizedFont::fromLogFont(LogFont::fromFontSpec(fontSpec, dpi)));
    lastFont = fontSpec;
    lastDpi = dpi;
  }
  return *last;
}

} // namespace

TextExtent FontTextMeasurer::textExtent(const FontSpec& font, std::string_view utf8, int dpi) const {
  const SizedFont& f = sizedFontFor(font, dpi);
  return {f.textWidth(utf8), f.textMetrics().height};
}

int FontTextMeasurer::lineHeight(const FontSpec& font, int dpi) const {
  return sizedFontFor(font, dpi).textMetrics().height;
}

void installFontTextMeasurer() {
  static const FontTextMeasurer measurer;
  setDefaultTextMeasurer(&measurer);
}

} // namespace foliant
