#include "app/core/SaveFolder.h"

#include "platform/fs/FileSystemAsk.h"
#include "platform/os/XdgFolders.h"
#include "prefs/TAppXMLFileStorage.h"

#include <mutex>
#include <map>
#include <memory>
#include <system_error>

namespace foliant {
namespace {

constexpr std::string_view kSection = "DlgSave";
constexpr std::string_view kKey = "InitialDir";

// Asked off the calling thread (the window's). A folder on a share that does not answer is
// not known: the dialog, which looks at its folder itself, is never given it, and it is not
// asked about again while its device still holds the call that hung (the user waits for it
// once), but again once that call returned.
TAnswer<bool> isFolder(const std::filesystem::path& path) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, THungCalls::Place> notAnswering;
  if (path.empty() || !path.is_absolute()) return TAnswer<bool>(false);
  const std::shared_ptr<THungCalls> hung = THungCalls::processWide();
  {
    const std::lock_guard lock(mutex);
    if (const auto found = notAnswering.find(path); found != notAnswering.end()) {
      if (hung->hungAt(found->second) > 0) return TAnswer<bool>::notKnown();
      notAnswering.erase(found);
    }
  }
  // A link to a folder is asked about at its target's device, and remembered there.
  THungCalls::Place place;
  TAnswer<bool> folder = askFileSystemFollowing(
      path.string(),
      [path] {
        std::error_code error;
        return std::filesystem::is_directory(path, error);
      },
      kHungCallLimit, &place);
  if (!folder.known()) {
    const std::lock_guard lock(mutex);
    notAnswering.insert_or_assign(path, place);
  }
  return folder;
}

bool answersAsFolder(const std::filesystem::path& path) {
  const TAnswer<bool> folder = isFolder(path);
  return folder.known() && *folder;
}

} // namespace

std::filesystem::path InitialSaveFolder(const TAppXMLFileStorage* storage) {
  if (storage != nullptr) {
    // A last folder not known now is kept in the settings: it is offered again once it answers.
    if (const std::optional<std::string> last = storage->readString(kSection, kKey); last && answersAsFolder(*last))
      return *last;
  }
  if (const std::filesystem::path documents = xdgUserFolder("DOCUMENTS", "Documents"); answersAsFolder(documents))
    return documents;
  if (const std::filesystem::path home = homeFolder(); answersAsFolder(home))
    return home;
  return "/";
}

void RememberSaveFolder(TAppXMLFileStorage* storage, const std::filesystem::path& savedFile) {
  const std::filesystem::path folder = savedFile.parent_path();
  if (storage != nullptr && answersAsFolder(folder))
    storage->writeString(kSection, kKey, folder.string());
}

} // namespace foliant
