#pragma once
// Trimming as captions and document information want it: blanks and control characters
// (single bytes in UTF-8) dropped at both ends.

#include <string_view>

namespace foliant {

[[nodiscard]] inline std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return text;
}

} // namespace foliant
