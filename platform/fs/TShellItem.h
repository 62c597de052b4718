#pragma once
// One entry of a virtual folder (Trash, Recent, Computer, Fonts, the inside of a ZIP file).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fs/TSearchOptions.h"

namespace foliant {

struct TShellItem {
  std::string name;          // raw bytes of the name as shown in the list
  std::string path;          // raw bytes for file operations ("" when there is none)
  std::string location;      // where it belongs: original folder, font family, device, ...
  std::string type;          // item type text
  bool folder = false;
  std::int64_t size = -1;    // bytes; -1 unknown
  std::int64_t modifiedNs = 0;  // 0 unknown
};

// The shell list's own filters: the name masks, the hidden choice (a name starting with
// ".") and files and/or folders; order is kept.
[[nodiscard]] std::vector<TShellItem> filterShellItems(std::vector<TShellItem> items,
                                                       std::string_view filter,
                                                       bool includeHidden,
                                                       TFileKindChoice kinds);

} // namespace foliant
