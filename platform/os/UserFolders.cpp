/*
 * Resolves the user's desktop, application-menu and temporary folders through the XDG helpers and
 * returns each as text ending in "/", or empty when no folder is known. The temporary folder is
 * tried first below a private runtime folder, then below the cache home, and each candidate must
 * pass ensurePrivateFolder.
 */
#include "platform/os/UserFolders.h"

#include "platform/os/XdgFolders.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace foliant {
namespace {

std::string withTrailingSlash(const std::filesystem::path& folder) {
  std::string text = folder.string();
  // An empty path stays empty, so callers can tell no folder from the root.
  if (!text.empty() && text.back() != '/')
    text += '/';
  return text;
}

// The runtime folder counts only when it is what the convention promises: a folder of
// ours that nobody else may enter.
std::filesystem::path privateRuntimeFolder() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (value == nullptr || *value != '/')
    return {};
  struct stat info {};
  // lstat refuses a link, and any group or other permission bit disqualifies the folder; it is
  // never narrowed here.
  if (::lstat(value, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
    return {};
  return value;
}

} // namespace

std::string GetDesktopFolder() { return withTrailingSlash(xdgUserFolder("DESKTOP", "Desktop")); }

std::string GetProgramsFolder() {
  const std::filesystem::path data = xdgDataHome();
  return data.empty() ? std::string() : withTrailingSlash(data / "applications");
}

std::string GetTempFolder() {
  if (const std::filesystem::path runtime = privateRuntimeFolder(); !runtime.empty()) {
    const std::filesystem::path folder = runtime / "FoliantPro";
    if (ensurePrivateFolder(folder))
      return withTrailingSlash(folder);
  }
  if (const std::filesystem::path cache = xdgCacheHome(); !cache.empty()) {
    const std::filesystem::path folder = cache / "FoliantPro" / "temp";
    if (ensurePrivateFolder(folder))
      return withTrailingSlash(folder);
  }
  return {};
}

} // namespace foliant
