#pragma once
// Small questions about the user and the file system that never throw.

#include <filesystem>

namespace foliant {

// True when the program runs with the effective user id of root, the account that may
// change system-wide settings.
[[nodiscard]] bool IsAdministrator();

// True when `path` names a folder (a link to a folder counts); false for files, missing
// paths and paths that cannot be examined.
[[nodiscard]] bool FolderExists(const std::filesystem::path& path);

} // namespace foliant
