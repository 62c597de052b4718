#pragma once
// The name filter of a listing: masks separated by ";" such as "*.txt;*.doc".

#include <string>
#include <string_view>
#include <vector>

namespace foliant {

// "*" matches any run of characters (also "/"), "?" exactly one character (one UTF-8
// sequence). A mask without "*" or "?" matches as "*" + mask + "*". A mask without "/"
// matches the entry's name, as file managers and shells match "photo*"; a mask holding "/"
// matches its path (the folder plus the name), so "*/photos/*" finds what lies below a
// photos folder. Letters A-Z compare without regard to case, as users of the listing
// expect from "*.JPG" and "*.jpg". Blanks around each mask are ignored; an empty filter,
// or one holding only separators, matches everything.
class TFileMask {
public:
  explicit TFileMask(std::string_view filter = "*");

  // True when the entry whose path is `path`, its name starting at `nameStart`, matches one
  // of the masks. Without path masks (seesPaths() false) `path` may be the name alone.
  [[nodiscard]] bool matches(std::string_view path, std::size_t nameStart) const;
  // The same for an entry known by its name alone (path masks see the name).
  [[nodiscard]] bool matches(std::string_view name) const { return matches(name, 0); }
  // True when every entry matches, so callers may skip building the text at all.
  [[nodiscard]] bool matchesEverything() const { return m_matchesEverything; }
  // True when a mask needs the entry's path rather than its name.
  [[nodiscard]] bool seesPaths() const { return m_seesPaths; }

private:
  struct Mask {
    std::string pattern;
    bool path = false;  // holds "/": matched against the path
  };
  std::vector<Mask> m_masks;
  bool m_matchesEverything = false;
  bool m_seesPaths = false;
};

} // namespace foliant
