#include "prefs/SettingsLocation.h"

#include "platform/os/XdgFolders.h"

#include <sys/stat.h>
#include <unistd.h>

namespace foliant {
namespace {

// Writable means the file can be replaced: the folder takes the temporary file and the
// rename, and the file itself is not read-only.
bool isReplaceableFile(const std::filesystem::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(file.c_str(), W_OK) == 0 &&
         ::access(file.parent_path().c_str(), W_OK | X_OK) == 0;
}

} // namespace

std::filesystem::path settingsFilePath(const std::filesystem::path& executableFolder) {
  if (!executableFolder.empty()) {
    const std::filesystem::path beside = executableFolder / kSettingsFileName;
    if (isReplaceableFile(beside))
      return beside;
  }
  std::filesystem::path config = xdgConfigHome();
  if (config.empty())
    config = std::filesystem::current_path() / ".config";
  return config / "FoliantPro" / kSettingsFileName;
}

} // namespace foliant
