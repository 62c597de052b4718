#pragma once
// A number rendered through a float pattern: "0" and "#" digit places, "." the decimal
// point, "," thousands grouping between digit places and a division by 1000 right behind
// the last one, "E+" / "E-" an exponent, quoted text and any other character literal.
// Numbers are rounded half away from zero on their 15 significant digits. The separators
// come from the given settings, never from the system.

#include "xlsAdapter/base/XlsFormatSettings.h"

#include <string>
#include <string_view>

namespace foliant {

// Digits fill the places from the right; the leftmost integer place takes any extra
// digits. A decimal point is written only when fraction digits remain after trailing "#"
// places drop their zeros. A value that rounds to zero is written without a minus sign.
[[nodiscard]] std::string FormatFloatPattern(double value, std::string_view pattern, const TXlsFormatSettings& settings);

struct TFloatPatternText {
  std::string Text;
  bool Zero = false;  // every digit written is 0 (no minus sign was written)
};
[[nodiscard]] TFloatPatternText RenderFloatPattern(double value, std::string_view pattern,
                                                   const TXlsFormatSettings& settings);

} // namespace foliant
