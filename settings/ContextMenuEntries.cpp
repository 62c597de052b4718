#include "settings/ContextMenuEntries.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/DesktopEntryText.h"

#include <fstream>
#include <sys/stat.h>

namespace foliant {
namespace {

std::string entryId(ContextMenuKind kind) {
  return kind == ContextMenuKind::SaveDirList ? "foliantpro-save-directory-list"
                                              : "foliantpro-save-directory-and-subdir-list";
}

bool writeEntry(const std::filesystem::path& file, const std::string& text, mode_t mode) {
  try {
    std::filesystem::create_directories(file.parent_path());
    writeFileAtomically(file, text);
  } catch (const std::exception&) {
    return false;
  }
  // Dolphin reads service menus of a user's own folders only when they are executable.
  return ::chmod(file.c_str(), mode) == 0;
}

bool removeEntry(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::remove(file, error);
  return !error;
}

std::string trimRight(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
    text.pop_back();
  return text;
}

} // namespace

ContextMenuEntries::ContextMenuEntries(std::filesystem::path dataFolder, std::string executable)
    : m_dataFolder(std::move(dataFolder)), m_executable(std::move(executable)) {}

std::filesystem::path ContextMenuEntries::systemDataFolder() { return "/usr/local/share"; }

std::string ContextMenuEntries::entryName(ContextMenuKind kind) {
  return kind == ContextMenuKind::SaveDirList ? "Save Directory List - Foliant"
                                              : "Save Directory and SubDir List - Foliant";
}

std::string ContextMenuEntries::entrySwitch(ContextMenuKind kind) {
  return kind == ContextMenuKind::SaveDirList ? "/n" : "/y";
}

std::string ContextMenuEntries::commandValue(ContextMenuKind kind) const {
  return DesktopExecArgument(m_executable) + " " + entrySwitch(kind) + " %f";
}

std::filesystem::path ContextMenuEntries::applicationEntry(ContextMenuKind kind) const {
  return m_dataFolder / "applications" / (entryId(kind) + ".desktop");
}

std::filesystem::path ContextMenuEntries::serviceMenu(ContextMenuKind kind) const {
  return m_dataFolder / "kio" / "servicemenus" / (entryId(kind) + ".desktop");
}

bool ContextMenuEntries::exists(ContextMenuKind kind) const {
  std::error_code error;
  return std::filesystem::is_regular_file(applicationEntry(kind), error);
}

bool ContextMenuEntries::pointsHere(ContextMenuKind kind) const {
  return ReadDesktopEntryValue(applicationEntry(kind), "Exec") == commandValue(kind);
}

std::string ContextMenuEntries::applicationEntryText(ContextMenuKind kind) const {
  // NoDisplay keeps the entry out of the application menu; it still serves folders.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=" + DesktopEntryString(entryName(kind)) + "\n"
         "Exec=" + commandValue(kind) + "\n"
         "MimeType=inode/directory;\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

std::string ContextMenuEntries::serviceMenuText(ContextMenuKind kind) const {
  return "[Desktop Entry]\n"
         "Type=Service\n"
         "MimeType=inode/directory;\n"
         "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
         "Actions=" + entryId(kind) + ";\n"
         "\n"
         "[Desktop Action " + entryId(kind) + "]\n"
         "Name=" + DesktopEntryString(entryName(kind)) + "\n"
         "Exec=" + commandValue(kind) + "\n";
}

bool ContextMenuEntries::add(ContextMenuKind kind) const {
  if (m_executable.empty())
    return false;
  if (!writeEntry(serviceMenu(kind), serviceMenuText(kind), 0755))
    return false;
  // The application entry goes last: it is what makes the entry count as present.
  if (!writeEntry(applicationEntry(kind), applicationEntryText(kind), 0644)) {
    removeEntry(serviceMenu(kind));
    return false;
  }
  return true;
}

bool ContextMenuEntries::remove(ContextMenuKind kind) const {
  // The application entry goes last: after a failure the entry still counts as present,
  // so that it can be deleted again.
  return removeEntry(serviceMenu(kind)) && removeEntry(applicationEntry(kind));
}

std::string ReadDesktopEntryValue(const std::filesystem::path& file, const std::string& key) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  bool inMainGroup = false;
  while (std::getline(in, line)) {
    line = trimRight(line);
    if (!line.empty() && line.front() == '[') {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup || line.empty() || line.front() == '#')
      continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
      continue;
    std::string name = trimRight(line.substr(0, equals));
    if (name != key)
      continue;
    const std::size_t valueStart = line.find_first_not_of(" \t", equals + 1);
    return valueStart == std::string::npos ? std::string() : line.substr(valueStart);
  }
  return {};
}

} // namespace foliant
