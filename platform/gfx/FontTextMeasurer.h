#pragma once
// The engines' TextMeasurer backed by the installed fonts (fontconfig + FreeType).
// Safe to use from worker threads. Install it process-wide with installFontTextMeasurer().

#include "platform/base/TextMeasurer.h"

namespace foliant {

class FontTextMeasurer final : public TextMeasurer {
public:
  [[nodiscard]] TextExtent textExtent(const FontSpec& font, std::string_view utf8, int dpi) const override;
  [[nodiscard]] int lineHeight(const FontSpec& font, int dpi) const override;
};

// Makes a process-wide FontTextMeasurer the default measurer (setDefaultTextMeasurer).
void installFontTextMeasurer();

} // namespace foliant
