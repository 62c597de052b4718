#pragma once
// The name filter of a listing: masks separated by ";" such as "*.txt;*.doc".

#include <string>
#include <string_view>
#include <vector>

namespace foliant {

// "*" matches any run of characters (also "/"), "?" exactly one character (one UTF-8
// sequence). A mask without "*" or "?" matches as "*" + mask + "*". Letters A-Z compare
// without regard to case, as users of the listing expect from "*.JPG" and "*.jpg". Blanks
// around each mask are ignored; an empty filter, or one holding only separators, matches
// everything.
class TFileMask {
public:
  explicit TFileMask(std::string_view filter = "*");

  // True when `text` (a name, or a folder plus name) matches one of the masks.
  [[nodiscard]] bool matches(std::string_view text) const;
  // True when every text matches, so callers may skip building the text at all.
  [[nodiscard]] bool matchesEverything() const { return m_matchesEverything; }
  [[nodiscard]] const std::vector<std::string>& masks() const { return m_masks; }

private:
  std::vector<std::string> m_masks;
  bool m_matchesEverything = false;
};

} // namespace foliant
