#pragma once
// What a HYPERLINK formula made of string constants shows: its friendly name, or the link
// itself when it has none. The grid export stores it as the formula's cached result, so
// that readers which do not calculate formulas show the text too.

#include <optional>
#include <string>
#include <string_view>

namespace foliant {

// =HYPERLINK("link") gives "link", =HYPERLINK("link","name") gives "name" (function name
// in any case, doubled double quotes read as one); any other formula gives nothing.
[[nodiscard]] std::optional<std::string> HyperlinkFormulaResult(std::string_view formula);

} // namespace foliant
