#pragma once
// Fractions in number formats (private to the number-format renderer): "# ?/?" shows
// 1.5 as "1 1/2", "?/?" as "3/2", "# ??/100" as "1 50/100". "?" places pad with blanks
// (the numerator to the left, the denominator to the right), "0" places with zeros, "#"
// places not at all; a denominator of k "?" places is the closest one below 10^k, a
// written one ("/4") is fixed.

#include "xlsAdapter/base/XlsFormatSettings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

// Where the parts of a fraction stand in a format section: [begin, end) byte ranges.
struct TFractionLayout {
  std::size_t IntegerBegin = 0, IntegerEnd = 0;  // empty: no integer part ("?/?")
  std::size_t NumeratorBegin = 0, NumeratorEnd = 0;
  std::size_t Slash = 0;
  std::size_t DenominatorBegin = 0, DenominatorEnd = 0;
  [[nodiscard]] bool HasInteger() const { return IntegerEnd > IntegerBegin; }
};

// The fraction of a section whose code characters (positions outside quotes, escapes and
// brackets, in order) hold a "/" between digit places.
[[nodiscard]] std::optional<TFractionLayout> FindFractionLayout(std::string_view section,
                                                                const std::vector<std::size_t>& codePositions);

// The texts that replace the integer places, the numerator, the slash and the denominator.
struct TFractionText {
  std::string Integer, Numerator, Slash, Denominator;
  // A whole number under "#" places: the fraction and what separates it from the integer
  // vanish.
  bool FractionGone = false;
  // A fraction alone under "#" places: the integer and what separates it from the
  // fraction vanish.
  bool IntegerGone = false;
  bool Zero = false;  // nothing but zeros shown
};

[[nodiscard]] TFractionText RenderFraction(const TFractionLayout& layout, std::string_view section, double magnitude,
                                           const TXlsFormatSettings& settings);

} // namespace foliant
