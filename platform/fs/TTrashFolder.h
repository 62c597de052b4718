#pragma once
// The Trash as the freedesktop.org Trash specification 1.0 lays it out: the home trash
// $XDG_DATA_HOME/Trash and, on other volumes, $top/.Trash/$uid (only when $top/.Trash is a
// sticky folder and no link) and $top/.Trash-$uid. Each trashed item lies in "files/" with
// its original path and deletion date in "info/NAME.trashinfo".

#include <string>
#include <vector>

#include "platform/fs/TMountTable.h"
#include "platform/fs/TShellItem.h"

namespace foliant {

class TTrashFolder {
public:
  // The trash folders of user `uid` that exist: the home trash first, then per volume.
  static std::vector<std::string> trashFolders(const std::string& homeTrash,
                                               const std::vector<TMount>& volumes, unsigned uid);
  // The items of the given trash folders: the original name, the original folder as
  // location, the trashed copy's path for file operations.
  static std::vector<TShellItem> items(const std::vector<std::string>& trashFolders);
  // The items of the current user's trash on all mounted volumes.
  static std::vector<TShellItem> currentItems();
};

} // namespace foliant
