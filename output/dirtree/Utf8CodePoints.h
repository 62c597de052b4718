#pragma once
// Walking the code points of valid UTF-8 (what decodeFileName returns). Private to the tree.

#include <cstddef>
#include <string_view>

namespace foliant {

// Calls visit(codePoint, byteOffset, byteLength) for each character of `text`.
template <class Visit>
void ForEachCodePoint(std::string_view text, Visit visit) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    const std::size_t length = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    visit(cp, i, length);
    i += length;
  }
}

} // namespace foliant
