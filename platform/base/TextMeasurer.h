#pragma once
// Measuring text without drawing it. The staging grid sizes its columns through this
// interface; the drawing layer supplies a measurer backed by real fonts, and the fixed-width
// measurer here stands in where no font files are wanted (unit tests, headless tools).

#include "platform/base/FontSpec.h"

#include <string_view>

namespace foliant {

struct TextExtent {
  int width = 0;
  int height = 0;
};

class TextMeasurer {
public:
  virtual ~TextMeasurer() = default;
  // Extent in pixels at `dpi` of one line of UTF-8 text (no wrapping, no line breaks).
  [[nodiscard]] virtual TextExtent textExtent(const FontSpec& font, std::string_view utf8, int dpi) const = 0;
  // Height of a line (ascent + descent) in pixels at `dpi`.
  [[nodiscard]] virtual int lineHeight(const FontSpec& font, int dpi) const = 0;
};

// Every character is 0.6 em wide, a line is 1.2 em high.
class FixedWidthMeasurer final : public TextMeasurer {
public:
  [[nodiscard]] TextExtent textExtent(const FontSpec& font, std::string_view utf8, int dpi) const override;
  [[nodiscard]] int lineHeight(const FontSpec& font, int dpi) const override;
};

// The process-wide measurer: the fixed-width one until the drawing layer installs its own.
const TextMeasurer& defaultTextMeasurer();
void setDefaultTextMeasurer(const TextMeasurer* measurer);

// The reference screen resolution of the whole process (pixels per inch).
int referenceScreenDpi();
void setReferenceScreenDpi(int dpi);

} // namespace foliant
