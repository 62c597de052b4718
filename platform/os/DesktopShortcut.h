#pragma once
// Shortcuts as desktop entries (the freedesktop.org Desktop Entry specification).

#include <string>
#include <vector>

namespace foliant {

// The entry's file name for a target: its file name without the extension when the
// extension is ".exe" (in any case), else the whole file name; then ".desktop".
// "/opt/tools/App.exe" gives "App.desktop", "/opt/tools/run.bat" "run.bat.desktop".
[[nodiscard]] std::string ShortcutFileName(const std::string& target);

// What a shortcut shows in the desktop or menu. An empty name gives the entry's file name
// without ".desktop"; the other keys are left out when empty. A shortcut in the menu's
// folder that shares the installed launcher's id stands in for it, so it carries all of
// the launcher's keys.
struct ShortcutLabel {
  std::string name;
  std::string comment;
  std::string icon;      // an icon-theme name or an absolute path
  std::string wmClass;   // the class of the program's windows (StartupWMClass)
  std::string genericName;
  std::string categories;  // the menu's categories, each ended by ";" ("Utility;FileTools;")
  std::string keywords;    // search words, each ended by ";"
};

// Writes `folder` + ShortcutFileName(target): an application entry that starts `target`
// with `arguments` (each one quoted on its own, so no argument can add a command) in the
// target's folder. The folder is created when missing. True when the entry exists
// afterwards.
bool CreateShortcut(const std::string& target, const std::string& folder,
                    const std::vector<std::string>& arguments = {}, const ShortcutLabel& label = {});

} // namespace foliant
