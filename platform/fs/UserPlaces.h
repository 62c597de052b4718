#pragma once
// Where the user's places are on a freedesktop system.

#include <string>
#include <string_view>

namespace foliant {

// $HOME, or the password database's home folder when HOME is unset.
[[nodiscard]] std::string homeFolder();
// $XDG_DATA_HOME, or ~/.local/share.
[[nodiscard]] std::string dataHomeFolder();
// XDG_DESKTOP_DIR of ~/.config/user-dirs.dirs ($XDG_CONFIG_HOME), or ~/Desktop.
[[nodiscard]] std::string desktopFolder();
// Decodes %XX escapes of a file: URI path; a malformed escape stays as written.
[[nodiscard]] std::string percentDecode(std::string_view text);

} // namespace foliant
