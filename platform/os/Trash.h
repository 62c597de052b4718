#pragma once
// Moving files to the desktop's trash (the freedesktop.org Trash specification), so
// that the user can still restore them.

#include <filesystem>

namespace foliant {

// Moves the file (not a folder) to the trash: the user's home trash $XDG_DATA_HOME/Trash
// when the file lies on the same file system, else $topdir/.Trash-$uid of the file's own
// mount. The entry's name gets a number when the trash already holds that name, and an
// info/NAME.trashinfo file records the original path and the deletion time. False when the
// file does not exist, is a folder, or cannot be moved; the file is then left where it was.
// The file is never deleted outright.
[[nodiscard]] bool DeleteToRecycleBin(const std::filesystem::path& fileName);

// The user's home trash folder ($XDG_DATA_HOME/Trash).
[[nodiscard]] std::filesystem::path homeTrashFolder();

} // namespace foliant
