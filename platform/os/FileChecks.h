#pragma once
// Small questions about the user and the file system that never throw.

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace foliant {

// True when the program runs with the effective user id of root, the account that may
// change system-wide settings.
[[nodiscard]] bool IsAdministrator();

// True when `path` names a folder (a link to a folder counts); false for files, missing
// paths and paths that cannot be examined.
[[nodiscard]] bool FolderExists(const std::filesystem::path& path);

// Why a node of the type in `mode` (st_mode) is refused where only a regular file will do,
// as a message tells the user ("it is a named pipe, not a regular file").
[[nodiscard]] std::string NotRegularFileReason(mode_t mode);

} // namespace foliant
