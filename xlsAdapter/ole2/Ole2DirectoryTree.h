#pragma once
// Removing entries from a compound file's directory: the entries named, with everything
// below them, are marked deleted and the sibling trees are re-linked around them.

#include <cstdint>
#include <string>
#include <vector>

namespace foliant {

struct TOneDirEntry {
  std::u16string Name;
  std::int32_t LeftSibling = -1;
  std::int32_t RightSibling = -1;
  std::int32_t Child = -1;
  bool Deleted = false;
  std::uint8_t Color = 0;
};

// Marks the entries whose name is in Names (compared ignoring case, the root excepted) and
// their subtrees deleted and repairs the links. RecolorAll is set when a black entry was
// deleted (every entry is then written black). Raises "Error reading Excel records. File
// invalid" for links that point outside the directory or loop.
void DeleteDirectoryEntries(std::vector<TOneDirEntry>& entries, const std::vector<std::u16string>& names,
                            bool& recolorAll);

} // namespace foliant
