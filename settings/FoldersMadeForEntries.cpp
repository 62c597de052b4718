#include "settings/FoldersMadeForEntries.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/OutsideFile.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace foliant {
namespace {

// `folder` and those of its parents that do not exist yet, the deepest first.
std::vector<std::filesystem::path> missingFolders(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> missing;
  std::error_code error;
  for (std::filesystem::path at = folder; !at.empty() && !std::filesystem::exists(at, error);
       at = at.parent_path()) {
    missing.push_back(at);
    if (at == at.parent_path())
      break;
  }
  return missing;
}

// Makes `folder`; the folders made, or nothing on failure.
std::optional<std::vector<std::filesystem::path>> makeFolders(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> missing = missingFolders(folder);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder, error))
    return std::nullopt;
  return missing;
}

} // namespace

FoldersMadeForEntries::FoldersMadeForEntries(std::filesystem::path recordFile) : m_recordFile(std::move(recordFile)) {
  load();
}

void FoldersMadeForEntries::load() {
  // Kept in the configuration folder, where anything may have been put in its place.
  constexpr std::uint64_t kMaxRecordBytes = std::uint64_t{1} << 20;
  std::string record;
  try {
    record = readOutsideFile(m_recordFile, kMaxRecordBytes);
  } catch (const OutsideFileError&) {
  }
  std::istringstream in(record);
  std::string path;
  // NUL-separated: a folder's name may hold any other byte.
  while (std::getline(in, path, '\0'))
    if (!path.empty())
      m_made.insert(path);
}

void FoldersMadeForEntries::save() const {
  std::string record;
  for (const std::filesystem::path& path : m_made)
    record += path.string() + '\0';
  try {
    writeFileAtomically(m_recordFile, record);
  } catch (const std::exception&) {
    // Without the record the folders stay when the entries go: nothing of the user's is lost.
  }
}

bool FoldersMadeForEntries::makeFolder(const std::filesystem::path& folder) {
  const auto made = makeFolders(folder);
  if (!made)
    return false;
  if (made->empty())
    return true;
  m_made.insert(made->begin(), made->end());
  if (const auto forRecord = makeFolders(m_recordFile.parent_path()))
    m_made.insert(forRecord->begin(), forRecord->end());
  save();
  return true;
}

void FoldersMadeForEntries::noteMade(const std::filesystem::path& file) {
  m_made.insert(file);
  if (const auto forRecord = makeFolders(m_recordFile.parent_path()))
    m_made.insert(forRecord->begin(), forRecord->end());
  save();
}

bool FoldersMadeForEntries::made(const std::filesystem::path& path) const { return m_made.count(path) != 0; }

void FoldersMadeForEntries::forget(const std::filesystem::path& path) {
  if (m_made.erase(path) != 0)
    save();
}

bool FoldersMadeForEntries::madeForTheRecord(const std::filesystem::path& path) const {
  for (std::filesystem::path at = m_recordFile.parent_path(); !at.empty(); at = at.parent_path()) {
    if (at == path)
      return true;
    if (at == at.parent_path())
      break;
  }
  return false;
}

void FoldersMadeForEntries::removeEmptyFolders() {
  if (m_made.empty())
    return;
  // Reverse order meets a folder before its parents.
  for (auto it = m_made.rbegin(); it != m_made.rend();) {
    const std::filesystem::path& path = *it;
    std::error_code error;
    const bool gone = !std::filesystem::exists(std::filesystem::symlink_status(path, error));
    const bool removable =
        !madeForTheRecord(path) && std::filesystem::is_directory(std::filesystem::symlink_status(path, error));
    if (gone || (removable && ::rmdir(path.c_str()) == 0))
      it = std::make_reverse_iterator(m_made.erase(std::next(it).base()));
    else
      ++it;
  }
  for (const std::filesystem::path& path : m_made)
    if (!madeForTheRecord(path)) {
      save();
      return;
    }
  // Only the record's own folders are left.
  std::error_code error;
  std::filesystem::remove(m_recordFile, error);
  for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
    ::rmdir(it->c_str());
  m_made.clear();
}

} // namespace foliant
