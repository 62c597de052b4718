#pragma once
// The base folders of the XDG Base Directory and user-dirs conventions.
//
// A variable that is unset, empty or not an absolute path is ignored in favour of the
// default below the home folder, as the convention asks.

#include <filesystem>
#include <string_view>
#include <vector>

namespace foliant {

// $HOME, else the home folder of the password database; empty when neither is known.
[[nodiscard]] std::filesystem::path homeFolder();
// Sets $HOME to homeFolder() when it is unset, empty or relative. Libraries that know the
// home only from $HOME (Qt takes "/" without it and would keep its own state in
// /.config/QtProject.conf) then write below the same configuration folder as the program.
// Call before any thread starts: it changes the environment.
void settleHomeVariable();
// $XDG_CONFIG_HOME or ~/.config
[[nodiscard]] std::filesystem::path xdgConfigHome();
// $XDG_DATA_HOME or ~/.local/share
[[nodiscard]] std::filesystem::path xdgDataHome();
// $XDG_CACHE_HOME or ~/.cache
[[nodiscard]] std::filesystem::path xdgCacheHome();
// $XDG_STATE_HOME or ~/.local/state
[[nodiscard]] std::filesystem::path xdgStateHome();
// The absolute folders of $XDG_CONFIG_DIRS in their order of preference, or /etc/xdg.
[[nodiscard]] std::vector<std::filesystem::path> xdgConfigDirs();

// A folder of $XDG_CONFIG_HOME/user-dirs.dirs such as "DESKTOP" (XDG_DESKTOP_DIR="$HOME/Desktop");
// `fallback` below the home folder when the file or the entry is missing.
[[nodiscard]] std::filesystem::path xdgUserFolder(std::string_view name, std::string_view fallback);

// Creates `folder` (and its parents) when missing, the last element with mode 0700, and
// checks that it is a real folder (not a link) owned by the effective user that nobody
// else can enter; a folder of ours with wider rights is narrowed to 0700. False when the
// folder cannot be made private.
[[nodiscard]] bool ensurePrivateFolder(const std::filesystem::path& folder);

} // namespace foliant
