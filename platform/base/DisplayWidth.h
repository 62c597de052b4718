#pragma once
// How many columns text takes in a monospace view (a terminal, a text editor with a fixed
// font): combining marks and invisible format characters none, East Asian wide and
// fullwidth characters (CJK, Hangul, most emoji) two, every other character one. Writers of
// fixed-width text pad by it so that columns line up whatever the script.

#include <cstddef>
#include <string_view>

namespace foliant {

[[nodiscard]] int CharDisplayWidth(char32_t cp);

// The columns of a UTF-8 text; an ill-formed byte counts as the one U+FFFD it shows as.
[[nodiscard]] std::size_t DisplayWidth(std::string_view text);

} // namespace foliant
