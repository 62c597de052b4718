#include "app/core/SaveFolder.h"

#include "platform/os/XdgFolders.h"
#include "prefs/TAppXMLFileStorage.h"

#include <system_error>

namespace foliant {
namespace {

constexpr std::string_view kSection = "DlgSave";
constexpr std::string_view kKey = "InitialDir";

bool isFolder(const std::filesystem::path& path) {
  std::error_code error;
  return !path.empty() && path.is_absolute() && std::filesystem::is_directory(path, error);
}

} // namespace

std::filesystem::path InitialSaveFolder(const TAppXMLFileStorage* storage) {
  if (storage != nullptr) {
    if (const std::optional<std::string> last = storage->readString(kSection, kKey); last && isFolder(*last))
      return *last;
  }
  if (const std::filesystem::path documents = xdgUserFolder("DOCUMENTS", "Documents"); isFolder(documents))
    return documents;
  return homeFolder();
}

void RememberSaveFolder(TAppXMLFileStorage* storage, const std::filesystem::path& savedFile) {
  const std::filesystem::path folder = savedFile.parent_path();
  if (storage != nullptr && isFolder(folder))
    storage->writeString(kSection, kKey, folder.string());
}

} // namespace foliant
