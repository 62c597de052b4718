#pragma once
// The Windows "HTML Format" clipboard data (CF_HTML): a five-line header of byte offsets,
// then an HTML context around the fragment, all as UTF-8 bytes.

#include <string>
#include <string_view>

namespace foliant {

// Wraps an HTML fragment (UTF-8). StartHTML is 97 (the header's length), StartFragment 274;
// EndFragment and EndHTML follow from the fragment's length in bytes. Each offset has at
// least eight digits.
std::string MakeCFHTML(std::string_view fragment);

} // namespace foliant
