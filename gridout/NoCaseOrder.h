#pragma once
// The order of texts sorted without case (grid columns, the summary's folders and lines):
// without case for ASCII letters, then byte by byte, so texts that differ only in case (two
// folders on a case-sensitive file system) still have a fixed order.

#include <string_view>

namespace foliant {

// <0, 0 or >0 as `a` sorts before, with or after `b` without case for ASCII letters.
[[nodiscard]] int CompareNoCase(std::string_view a, std::string_view b);

// Without case first, then byte by byte.
[[nodiscard]] bool NoCaseLess(std::string_view a, std::string_view b);

} // namespace foliant
