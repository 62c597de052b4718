/*
 * Resolves the XDG base folders from environment variables, falling back to defaults below the
 * home folder, which comes from $HOME or the password database. xdgUserFolder reads user-dirs.dirs
 * through readOutsideFile with a 1 MiB limit and takes the first line whose value parses.
 * ensurePrivateFolder creates a folder and then checks it, so a true result means a real directory
 * of the effective user.
 */
#include "platform/os/XdgFolders.h"

#include "platform/os/OutsideFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <sstream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <string_view>
#include <unistd.h>

namespace foliant {
namespace {

std::filesystem::path absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  // Unset, empty and relative values alike give an empty path, which callers treat as unknown.
  if (value == nullptr || *value != '/')
    return {};
  return value;
}

std::filesystem::path belowHome(const char* variable, const char* fallback) {
  std::filesystem::path folder = absoluteVariable(variable);
  if (!folder.empty())
    return folder;
  const std::filesystem::path home = homeFolder();
  return home.empty() ? std::filesystem::path() : home / fallback;
}

// One value of user-dirs.dirs: "$HOME/Desktop" or "/abs/path", shell-style quoted.
std::filesystem::path parseUserDirValue(std::string_view raw) {
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"')
    return {};
  std::string value;
  for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 2 < raw.size())
      ++i;
    value += raw[i];
  }
  if (value == "$HOME")
    return homeFolder();
  // Only "$HOME" and a "$HOME/" prefix are expanded; any other value that is not absolute yields
  // empty, and the caller reads on.
  if (value.rfind("$HOME/", 0) == 0) {
    const std::filesystem::path home = homeFolder();
    return home.empty() ? std::filesystem::path() : home / value.substr(6);
  }
  if (!value.empty() && value.front() == '/')
    return value;
  return {};
}

} // namespace

std::filesystem::path homeFolder() {
  std::filesystem::path home = absoluteVariable("HOME");
  if (!home.empty())
    return home;
  // pw_dir is copied into the result at once, before getpwuid's storage can be reused.
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return {};
}

void settleHomeVariable() {
  if (!absoluteVariable("HOME").empty())
    return;
  const std::filesystem::path home = homeFolder();
  if (!home.empty())
    ::setenv("HOME", home.c_str(), 1);
}

std::filesystem::path xdgConfigHome() { return belowHome("XDG_CONFIG_HOME", ".config"); }
std::filesystem::path xdgDataHome() { return belowHome("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path xdgCacheHome() { return belowHome("XDG_CACHE_HOME", ".cache"); }
std::filesystem::path xdgStateHome() { return belowHome("XDG_STATE_HOME", ".local/state"); }

std::vector<std::filesystem::path> xdgConfigDirs() {
  std::vector<std::filesystem::path> folders;
  const char* value = std::getenv("XDG_CONFIG_DIRS");
  for (std::string_view rest = value != nullptr ? value : ""; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    // Empty and relative entries are skipped: "/a::rel:/b" gives /a and /b; with none left,
    // /etc/xdg is used.
    if (!entry.empty() && entry.front() == '/')
      folders.emplace_back(entry);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  if (folders.empty())
    folders.emplace_back("/etc/xdg");
  return folders;
}

std::filesystem::path xdgUserFolder(std::string_view name, std::string_view fallback) {
  const std::string key = "XDG_" + std::string(name) + "_DIR=";
  std::string text;
  // A missing, unreadable or oversized file leaves the text empty, so the fallback below the home
  // folder is returned.
  try {
    constexpr std::uint64_t kMaxUserDirsBytes = 1 << 20;
    text = readOutsideFile(xdgConfigHome() / "user-dirs.dirs", kMaxUserDirsBytes);
  } catch (const OutsideFileError&) {
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    // The key may follow spaces or tabs; comments and other keys are skipped, and the first valid
    // entry wins.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
      continue;
    std::string_view raw(line);
    raw.remove_prefix(start + key.size());
    // Stripping a trailing CR lets files with CRLF line ends still end in the quote.
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\r'))
      raw.remove_suffix(1);
    std::filesystem::path folder = parseUserDirValue(raw);
    if (!folder.empty())
      return folder;
  }
  const std::filesystem::path home = homeFolder();
  return home.empty() ? std::filesystem::path() : home / fallback;
}

bool ensurePrivateFolder(const std::filesystem::path& folder) {
  if (folder.empty() || !folder.is_absolute())
    return false;
  std::error_code ignored;
  // Parents get default modes and a failure here is ignored; the mkdir below reports it.
  if (folder.has_parent_path())
    std::filesystem::create_directories(folder.parent_path(), ignored);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return false;
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    return false;
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    return false;
  return true;
}

} // namespace foliant
