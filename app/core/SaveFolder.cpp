#include "app/core/SaveFolder.h"

#include "platform/fs/FileSystemAsk.h"
#include "platform/os/XdgFolders.h"
#include "prefs/TAppXMLFileStorage.h"

#include <mutex>
#include <set>
#include <system_error>

namespace foliant {
namespace {

constexpr std::string_view kSection = "DlgSave";
constexpr std::string_view kKey = "InitialDir";

// Asked off the calling thread (the window's): a folder on a share that does not answer
// is not one, and the dialog, which looks at its folder itself, is never given it. Such a
// folder is not asked about again in this session: the user waits for it once.
bool isFolder(const std::filesystem::path& path) {
  static std::mutex mutex;
  static std::set<std::filesystem::path> notAnswering;
  if (path.empty() || !path.is_absolute()) return false;
  {
    const std::lock_guard lock(mutex);
    if (notAnswering.contains(path)) return false;
  }
  const std::optional<bool> folder = askFileSystem([path] {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
  });
  if (!folder) {
    const std::lock_guard lock(mutex);
    notAnswering.insert(path);
  }
  return folder.value_or(false);
}

} // namespace

std::filesystem::path InitialSaveFolder(const TAppXMLFileStorage* storage) {
  if (storage != nullptr) {
    if (const std::optional<std::string> last = storage->readString(kSection, kKey); last && isFolder(*last))
      return *last;
  }
  if (const std::filesystem::path documents = xdgUserFolder("DOCUMENTS", "Documents"); isFolder(documents))
    return documents;
  if (const std::filesystem::path home = homeFolder(); isFolder(home))
    return home;
  return "/";
}

void RememberSaveFolder(TAppXMLFileStorage* storage, const std::filesystem::path& savedFile) {
  const std::filesystem::path folder = savedFile.parent_path();
  if (storage != nullptr && isFolder(folder))
    storage->writeString(kSection, kKey, folder.string());
}

} // namespace foliant
