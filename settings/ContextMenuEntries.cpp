/*
 * Writes, checks and removes the file managers' folder-menu entries below the places it was given.
 * parts() lists each standalone file of an entry with its text and mode, and exists, pointsHere,
 * add and remove all walk that one list. Thunar's action lives inside the shared uca.xml and is
 * handled apart, for a user only. add and remove each open a FoldersMadeForEntries on
 * recordFile(), so folders made while adding are noted there and taken away once removal leaves
 * them empty.
 */
#include "settings/ContextMenuEntries.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/OutsideFile.h"
#include "platform/os/XdgFolders.h"
#include "settings/FoldersMadeForEntries.h"
#include "settings/ThunarActions.h"

#include <cstdint>
#include <sys/stat.h>

namespace foliant {
namespace {

std::string entryId(ContextMenuKind kind) {
  return kind == ContextMenuKind::SaveDirList ? "foliantpro-save-directory-list"
                                              : "foliantpro-save-directory-and-subdir-list";
}

bool isFile(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

// What stands where an entry was written; only a file of an entry's size can be one.
std::string readText(const std::filesystem::path& file) {
  // A file this program refuses to read gives empty text, which never equals a part's text, so
  // pointsHere treats it as not written here.
  constexpr std::uint64_t kMaxEntryBytes = 64 * 1024;
  try {
    return readOutsideFile(file, kMaxEntryBytes);
  } catch (const OutsideFileError&) {
    return {};
  }
}

bool writePart(const std::filesystem::path& file, const std::string& text, unsigned mode) {
  try {
    // The mode is set after the atomic write; a chmod failure counts as a failed part, so add()
    // undoes the entry.
    writeFileAtomically(file, text);
  } catch (const std::exception&) {
    return false;
  }
  // Scripts run only when executable; Dolphin reads a user's service menus only then too.
  return ::chmod(file.c_str(), mode) == 0;
}

// True when `file` is gone afterwards.
bool removeFile(const std::filesystem::path& file) {
  std::error_code error;
  // Removing a file that is not there reports no error, so an absent file counts as gone.
  std::filesystem::remove(file, error);
  return !error;
}

// The first Thunar/uca.xml of the configuration folders: what Thunar shows while the user
// has no list of their own.
std::filesystem::path thunarDefaults(const std::vector<std::filesystem::path>& folders) {
  // The folders are tried in their given order and the first hit wins; no hit gives an empty path.
  for (const std::filesystem::path& folder : folders)
    if (isFile(folder / "Thunar/uca.xml"))
      return folder / "Thunar/uca.xml";
  return {};
}

} // namespace

ContextMenuPlaces ContextMenuPlaces::forUser() { return {xdgDataHome(), xdgConfigHome(), xdgConfigDirs()}; }

// The empty config is what makes everyone() true, which leaves the scripts and Thunar out of every
// other method.
ContextMenuPlaces ContextMenuPlaces::forEveryone() { return {"/usr/local/share", {}, {}}; }

ContextMenuEntries::ContextMenuEntries(ContextMenuPlaces places, std::string executable)
    : m_places(std::move(places)), m_executable(std::move(executable)) {}

std::string ContextMenuEntries::entryName(ContextMenuKind kind) {
  return kind == ContextMenuKind::SaveDirList ? "Save Directory List - Foliant"
                                              : "Save Directory and SubDir List - Foliant";
}

std::string ContextMenuEntries::entrySwitch(ContextMenuKind kind) {
  return kind == ContextMenuKind::SaveDirList ? "/n" : "/y";
}

FileManagerEntry ContextMenuEntries::entry(ContextMenuKind kind) const {
  return {entryId(kind), entryName(kind), m_executable, entrySwitch(kind)};
}

std::vector<ContextMenuEntries::Part> ContextMenuEntries::parts(ContextMenuKind kind) const {
  const FileManagerEntry shown = entry(kind);
  std::vector<Part> parts = {
      {m_places.data / "kio/servicemenus" / (shown.id + ".desktop"), DolphinServiceMenu(shown), 0755},
      {m_places.data / "nemo/actions" / (shown.id + ".nemo_action"), NemoAction(shown), 0644},
  };
  // Nautilus and Caja take scripts from the user's own folders only.
  if (!m_places.everyone()) {
    // Scripts take the caption as their file name, e.g. nautilus/scripts/Save Directory List -
    // Foliant.
    parts.push_back({m_places.data / "nautilus/scripts" / shown.caption, FolderScript(shown), 0755});
    parts.push_back({m_places.config / "caja/scripts" / shown.caption, FolderScript(shown), 0755});
  }
  return parts;
}

std::vector<std::filesystem::path> ContextMenuEntries::entryFiles(ContextMenuKind kind) const {
  std::vector<std::filesystem::path> files;
  for (const Part& part : parts(kind))
    files.push_back(part.file);
  return files;
}

std::filesystem::path ContextMenuEntries::thunarActionsFile() const {
  return m_places.everyone() ? std::filesystem::path() : m_places.config / "Thunar/uca.xml";
}

std::filesystem::path ContextMenuEntries::oldApplicationEntry(ContextMenuKind kind) const {
  return m_places.data / "applications" / (entryId(kind) + ".desktop");
}

std::filesystem::path ContextMenuEntries::recordFile() const {
  return m_places.data / "FoliantPro/folders-made-for-menu-entries";
}

bool ContextMenuEntries::exists(ContextMenuKind kind) const {
  for (const Part& part : parts(kind))
    if (isFile(part.file))
      return true;
  return !m_places.everyone() && ThunarActions(thunarActionsFile(), {}).command(entryId(kind)).has_value();
}

bool ContextMenuEntries::hasOldApplicationEntry(ContextMenuKind kind) const {
  return isFile(oldApplicationEntry(kind));
}

bool ContextMenuEntries::pointsHere(ContextMenuKind kind) const {
  // A leftover old application entry gives false even when every part matches, since only add()
  // takes it away.
  if (hasOldApplicationEntry(kind))
    return false;
  for (const Part& part : parts(kind))
    if (!isFile(part.file) || readText(part.file) != part.text)
      return false;
  // The command is compared as text, so a program now at another path, whose quoted path differs,
  // gives false.
  return m_places.everyone() ||
         ThunarActions(thunarActionsFile(), {}).command(entryId(kind)) == ThunarCommand(entry(kind));
}

bool ContextMenuEntries::add(ContextMenuKind kind) const {
  // Refused before any file is touched, so nothing needs undoing.
  if (!UsableInFileManagerEntries(m_executable))
    return false;
  // Undoing is the full remove(), which also takes away the parts written so far and the folders
  // noted as made.
  const auto fail = [&] {
    remove(kind);
    return false;
  };
  FoldersMadeForEntries made(recordFile());
  for (const Part& part : parts(kind))
    if (!made.makeFolder(part.file.parent_path()) || !writePart(part.file, part.text, part.mode))
      return fail();
  if (!m_places.everyone()) {
    const std::filesystem::path actions = thunarActionsFile();
    // Read before thunar.add may create the file: only an actions file created here is noted, so
    // remove() may later delete it, never one the user had.
    const bool hadActions = isFile(actions);
    const ThunarActions thunar(actions, thunarDefaults(m_places.configDefaults));
    if (!made.makeFolder(actions.parent_path()) || !thunar.add(entryId(kind), ThunarAction(entry(kind))))
      return fail();
    if (!hadActions)
      made.noteMade(actions);
  }
  if (!removeFile(oldApplicationEntry(kind)))
    return fail();
  return true;
}

bool ContextMenuEntries::remove(ContextMenuKind kind) const {
  bool removed = true;
  // The call stands before && so every part is tried even after an earlier failure.
  for (const Part& part : parts(kind))
    removed = removeFile(part.file) && removed;
  FoldersMadeForEntries made(recordFile());
  if (!m_places.everyone()) {
    const std::filesystem::path actions = thunarActionsFile();
    // An actions file that this program made goes once it holds nothing but what Thunar
    // would show without it.
    const ThunarActions thunar(actions, thunarDefaults(m_places.configDefaults));
    // Whether this program made the actions file decides if ThunarActions may delete it.
    removed = thunar.remove(entryId(kind), made.made(actions)) && removed;
    // The record keeps no file that is gone.
    if (!isFile(actions))
      made.forget(actions);
  }
  removed = removeFile(oldApplicationEntry(kind)) && removed;
  // Runs last, after the files below the noted folders are removed, so those folders can be empty.
  made.removeEmptyFolders();
  return removed;
}

} // namespace foliant
