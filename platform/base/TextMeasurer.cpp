/*
 * Implements the fixed-width measurer and keeps the process-wide measurer and reference resolution
 * in atomics, so any thread can read them while another installs a new one.
 */
#include "platform/base/TextMeasurer.h"

#include "platform/base/Utf8.h"

#include <atomic>
#include <cmath>

namespace foliant {
namespace {

// An em in pixels: a point is 1/72 inch, so 12 pt at 96 dpi is 16 px; a negative size measures as
// its magnitude.
double emPixels(const FontSpec& font, int dpi) { return std::abs(font.size) * dpi / 72.0; }

FixedWidthMeasurer g_fixedMeasurer;
std::atomic<const TextMeasurer*> g_measurer{nullptr};
std::atomic<int> g_screenDpi{96};

} // namespace

TextExtent FixedWidthMeasurer::textExtent(const FontSpec& font, std::string_view utf8, int dpi) const {
  const double em = emPixels(font, dpi);
  // Counts code points, not bytes: "héllo" at a 16 px em is 5 × 9.6 = 48 px.
  return {static_cast<int>(std::lround(utf8::codePointCount(utf8) * em * 0.6)), lineHeight(font, dpi)};
}

int FixedWidthMeasurer::lineHeight(const FontSpec& font, int dpi) const {
  return static_cast<int>(std::lround(emPixels(font, dpi) * 1.2));
}

const TextMeasurer& defaultTextMeasurer() {
  const TextMeasurer* m = g_measurer.load();
  return m ? *m : g_fixedMeasurer;
}

// The measurer is not owned and must outlive its use; null restores the fixed-width one.
void setDefaultTextMeasurer(const TextMeasurer* measurer) { g_measurer.store(measurer); }

int referenceScreenDpi() { return g_screenDpi.load(); }
void setReferenceScreenDpi(int dpi) { g_screenDpi.store(dpi > 0 ? dpi : 96); }

} // namespace foliant
