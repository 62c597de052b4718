#pragma once
// Shortcuts as desktop entries (the freedesktop.org Desktop Entry specification).

#include <string>
#include <vector>

namespace foliant {

// The entry's file name for a target: its file name without the extension when the
// extension is ".exe" (in any case), else the whole file name; then ".desktop".
// "/opt/tools/App.exe" gives "App.desktop", "/opt/tools/run.bat" "run.bat.desktop".
[[nodiscard]] std::string ShortcutFileName(const std::string& target);

// Writes `folder` + ShortcutFileName(target): an application entry that starts `target`
// with `arguments` (each one quoted on its own, so no argument can add a command) in the
// target's folder. The folder is created when missing. True when the entry exists
// afterwards.
bool CreateShortcut(const std::string& target, const std::string& folder,
                    const std::vector<std::string>& arguments = {});

} // namespace foliant
