#pragma once
// The Dir Tree's extension filter. It is not a wildcard pattern: "*.*" and "*" take every
// entry, any other text takes the entries whose extension (from the last "." on, the dot
// included) contains it, case and all. So ".txt" takes a.txt and b.txt2, and "*.txt" takes
// nothing.

#include <string>
#include <string_view>

namespace foliant {

// The filter a mask box's text stands for: "*.*" when the text is empty, or shorter than
// three characters and not "*"; else the text itself.
[[nodiscard]] std::string NormalizeDirTreeMask(std::string_view text);

// True when an entry named `name` passes the (normalized) filter `mask`.
[[nodiscard]] bool DirTreeMaskMatches(std::string_view mask, std::string_view name);

} // namespace foliant
