#pragma once
// The two entries of the file managers' right-click menu of folders, "Save Directory List
// - Foliant" (lists one level, "/n") and "Save Directory and SubDir List - Foliant" (lists
// recursively, "/y").
//
// An entry is an extra item of the folder's menu in each file manager that takes one from
// a plain file: a Dolphin service menu, a Nemo action, a Nautilus script, a Caja script and
// a Thunar custom action (FileManagerEntryTexts.h). None registers the program for a MIME
// type, so opening a folder from any program still opens it as before. A user's entries
// live in the user's own data and configuration folders; root's serve every user from
// /usr/local/share, where only Dolphin and Nemo look.

#include "settings/FileManagerEntryTexts.h"

#include <filesystem>
#include <string>
#include <vector>

namespace foliant {

enum class ContextMenuKind { SaveDirList = 1, SaveDirAndSubDirList = 2 };

// The base folders the entries go below.
struct ContextMenuPlaces {
  std::filesystem::path data;    // kio/servicemenus, nemo/actions, nautilus/scripts
  std::filesystem::path config;  // caja/scripts, Thunar/uca.xml; empty for every user's entries
  // Where Thunar's default actions are looked for (Thunar/uca.xml below each).
  std::vector<std::filesystem::path> configDefaults;

  // The user's: $XDG_DATA_HOME, $XDG_CONFIG_HOME and $XDG_CONFIG_DIRS.
  [[nodiscard]] static ContextMenuPlaces forUser();
  // Every user's (writing needs root): /usr/local/share, the first of the default XDG data
  // folders and the one for software that the package manager did not install.
  [[nodiscard]] static ContextMenuPlaces forEveryone();
  [[nodiscard]] bool everyone() const { return config.empty(); }
};

class ContextMenuEntries {
public:
  // `executable`: the program's full path that the entries start.
  ContextMenuEntries(ContextMenuPlaces places, std::string executable);

  // "Save Directory List - Foliant" / "Save Directory and SubDir List - Foliant".
  [[nodiscard]] static std::string entryName(ContextMenuKind kind);
  // The switch of the entry: "/n" or "/y".
  [[nodiscard]] static std::string entrySwitch(ContextMenuKind kind);

  [[nodiscard]] const ContextMenuPlaces& places() const { return m_places; }
  // The files of the entry that stand on their own (Thunar's action shares uca.xml).
  [[nodiscard]] std::vector<std::filesystem::path> entryFiles(ContextMenuKind kind) const;
  // Thunar's actions file; empty for every user's entries.
  [[nodiscard]] std::filesystem::path thunarActionsFile() const;
  // The application entry for folders (MimeType=inode/directory) that earlier versions
  // wrote: it made the program the default for opening any folder.
  [[nodiscard]] std::filesystem::path oldApplicationEntry(ContextMenuKind kind) const;

  // Some part of the entry is present.
  [[nodiscard]] bool exists(ContextMenuKind kind) const;
  [[nodiscard]] bool hasOldApplicationEntry(ContextMenuKind kind) const;
  // Every part is present as this program writes it (the program was not moved).
  [[nodiscard]] bool pointsHere(ContextMenuKind kind) const;

  // Writes every part, making the folders they need, and removes the old application
  // entry. False when a part cannot be written (or the old entry removed); nothing of the
  // entry is left then.
  bool add(ContextMenuKind kind) const;
  // Removes every part, the old application entry, and the folders made for the entries
  // that are empty now. False when an existing part cannot be removed.
  bool remove(ContextMenuKind kind) const;

private:
  struct Part {
    std::filesystem::path file;
    std::string text;
    unsigned mode;
  };
  [[nodiscard]] FileManagerEntry entry(ContextMenuKind kind) const;
  [[nodiscard]] std::vector<Part> parts(ContextMenuKind kind) const;
  [[nodiscard]] std::filesystem::path recordFile() const;

  ContextMenuPlaces m_places;
  std::string m_executable;
};

} // namespace foliant
