#pragma once
// Whether a text may name a defined range (names must not look like cell references).

#include <string_view>

namespace foliant {

// Valid: 1-254 characters, not "R"/"r", none of the forbidden characters, and not a letter
// or two followed only by digits. A single character below code 14 is a built-in name.
[[nodiscard]] bool IsValidNamedRangeName(std::u16string_view name);
[[nodiscard]] bool IsBuiltInName(std::u16string_view name);

} // namespace foliant
