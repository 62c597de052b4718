#pragma once
// The two file-manager entries for folders, "Save Directory List - Foliant" (lists one
// level, "/n") and "Save Directory and SubDir List - Foliant" (lists recursively, "/y").
//
// Each entry is two desktop entry files below a data folder ("share" folder):
//  - applications/ID.desktop: an application for folders (MimeType=inode/directory), which
//    file managers offer under "Open With" (Nautilus, Nemo, Thunar, Caja, PCManFM, Dolphin);
//  - kio/servicemenus/ID.desktop: a service menu, which Dolphin shows in the right-click
//    menu of folders.
// The application entry stands for the entry as a whole: it decides whether the entry
// exists and where it points. Both start the program with the switch and the folder as
// separate arguments (the Exec key quotes the program's path; "%f" is the folder), so a
// folder name can never become part of a command.

#include <filesystem>
#include <string>

namespace foliant {

enum class ContextMenuKind { SaveDirList = 1, SaveDirAndSubDirList = 2 };

class ContextMenuEntries {
public:
  // `dataFolder`: where the entries live (see systemDataFolder()); `executable`: the
  // program's full path that the entries start.
  ContextMenuEntries(std::filesystem::path dataFolder, std::string executable);

  // The folder every user's file manager reads: /usr/local/share, the first of the default
  // XDG data folders and the one for software not installed by the package manager.
  // Writing there needs root, as the entries are for all users.
  [[nodiscard]] static std::filesystem::path systemDataFolder();

  // "Save Directory List - Foliant" / "Save Directory and SubDir List - Foliant".
  [[nodiscard]] static std::string entryName(ContextMenuKind kind);
  // The switch of the entry: "/n" or "/y".
  [[nodiscard]] static std::string entrySwitch(ContextMenuKind kind);

  // The Exec value the program writes: the quoted executable, the switch and "%f".
  [[nodiscard]] std::string commandValue(ContextMenuKind kind) const;
  [[nodiscard]] std::filesystem::path applicationEntry(ContextMenuKind kind) const;
  [[nodiscard]] std::filesystem::path serviceMenu(ContextMenuKind kind) const;

  // The application entry exists.
  [[nodiscard]] bool exists(ContextMenuKind kind) const;
  // The existing entry's Exec value equals commandValue() (the program was not moved).
  [[nodiscard]] bool pointsHere(ContextMenuKind kind) const;

  // Writes both files. False when a file cannot be written; nothing is left half-written.
  bool add(ContextMenuKind kind) const;
  // Removes both files. False when an existing file cannot be removed.
  bool remove(ContextMenuKind kind) const;

private:
  [[nodiscard]] std::string applicationEntryText(ContextMenuKind kind) const;
  [[nodiscard]] std::string serviceMenuText(ContextMenuKind kind) const;

  std::filesystem::path m_dataFolder;
  std::string m_executable;
};

// The value of `key` in the "[Desktop Entry]" group of a desktop entry file, as it stands
// in the file (escapes kept); empty when the file, the group or the key is missing.
[[nodiscard]] std::string ReadDesktopEntryValue(const std::filesystem::path& file, const std::string& key);

} // namespace foliant
