#pragma once
// The user's desktop, application-menu and temporary folders, each with a trailing "/".

#include <string>

namespace foliant {

// The desktop folder of the user-dirs convention (XDG_DESKTOP_DIR, else ~/Desktop).
[[nodiscard]] std::string GetDesktopFolder();

// The folder whose desktop entries make up the user's application menu:
// $XDG_DATA_HOME/applications.
[[nodiscard]] std::string GetProgramsFolder();

// A temporary folder that only this user can enter, for preview files with fixed names:
// $XDG_RUNTIME_DIR/FoliantPro when the runtime folder is private to the user, else
// $XDG_CACHE_HOME/FoliantPro/temp. Never the shared /tmp, where another user could plant
// links under the names we write. Created (mode 0700) when missing; owner and mode are
// checked on every call. Empty when no private folder can be had.
[[nodiscard]] std::string GetTempFolder();

} // namespace foliant
