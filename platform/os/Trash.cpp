/*
 * Moves a file into a freedesktop trash: DeleteToRecycleBin uses the home trash when it is on the
 * file's device, else a .Trash-uid folder at the top of the file's mount. moveIntoTrash reserves a
 * free entry name by creating its info file exclusively, writes and syncs the record, then renames
 * the file into files/. On a failed write or rename the info file is removed again.
 */
#include "platform/os/Trash.h"

#include "platform/os/FileUrl.h"
#include "platform/os/XdgFolders.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace foliant {
namespace {

std::string localTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  char text[32];
  // Local time with seconds and no zone; its 19 characters fit the 32-byte buffer.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// write may take only part of the bytes, so it loops; nothing written counts as failure.
bool writeAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool makeFolder(const std::filesystem::path& folder) {
  // An entry that already exists counts as success, and its mode is left as it is.
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Attempt 1 keeps the name; attempt 3 turns "report.pdf" into "report.3.pdf" and "notes" into
// "notes.3".
std::string candidateName(const std::filesystem::path& original, int attempt) {
  if (attempt == 1)
    return original.filename().string();
  const std::filesystem::path name = original.filename();
  return name.stem().string() + "." + std::to_string(attempt) + name.extension().string();
}

// The info file is created with O_EXCL: it is what reserves the name in the trash (the
// specification's rule), so it cannot go through a rename like our other outputs.
bool moveIntoTrash(const std::filesystem::path& trash, const std::filesystem::path& file,
                   const std::string& recordedPath) {
  const std::filesystem::path files = trash / "files";
  const std::filesystem::path info = trash / "info";
  if (!makeFolder(trash) || !makeFolder(files) || !makeFolder(info))
    return false;
  const std::string record =
      "[Trash Info]\nPath=" + PercentEncodePath(recordedPath) + "\nDeletionDate=" + localTimestamp() + "\n";
  for (int attempt = 1; attempt <= 100000; ++attempt) {
    const std::string name = candidateName(file, attempt);
    const std::filesystem::path infoFile = info / (name + ".trashinfo");
    const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // EEXIST means the name is taken, so the next number is tried; any other error ends the move.
    if (fd < 0) {
      if (errno == EEXIST)
        continue;
      return false;
    }
    struct stat existing {};
    const std::filesystem::path destination = files / name;
    if (::lstat(destination.c_str(), &existing) == 0) {
      // A leftover entry without its info file: keep it and try the next name.
      ::close(fd);
      ::unlink(infoFile.c_str());
      continue;
    }
    const bool written = writeAll(fd, record) && ::fsync(fd) == 0;
    ::close(fd);
    // rename cannot cross file systems, which is why a trash on the file's own device is chosen.
    if (written && ::rename(file.c_str(), destination.c_str()) == 0)
      return true;
    ::unlink(infoFile.c_str());
    return false;
  }
  return false;
}

// Climbs parents while they stat on the same device; the last folder reached is the mount's top,
// or the root.
std::filesystem::path mountTop(const std::filesystem::path& folder, dev_t device) {
  std::filesystem::path top = folder;
  while (top.has_relative_path()) {
    const std::filesystem::path parent = top.parent_path();
    struct stat info {};
    if (::stat(parent.c_str(), &info) != 0 || info.st_dev != device)
      break;
    top = parent;
  }
  return top;
}

bool sameDevice(const std::filesystem::path& a, dev_t device) {
  struct stat info {};
  return ::stat(a.c_str(), &info) == 0 && info.st_dev == device;
}

} // namespace

std::filesystem::path homeTrashFolder() {
  const std::filesystem::path data = xdgDataHome();
  return data.empty() ? std::filesystem::path() : data / "Trash";
}

bool DeleteToRecycleBin(const std::filesystem::path& fileName) {
  struct stat info {};
  // lstat judges a link itself: a link to a folder is moved as a link, while a real folder is
  // refused.
  if (fileName.empty() || ::lstat(fileName.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
    return false;
  std::error_code error;
  // lexically_normal drops "." and ".." without following links; a name ending in "/" leaves no
  // filename and is refused.
  const std::filesystem::path file = std::filesystem::absolute(fileName, error).lexically_normal();
  if (error || !file.has_filename())
    return false;
  struct stat folderInfo {};
  if (::stat(file.parent_path().c_str(), &folderInfo) != 0)
    return false;

  const std::filesystem::path homeTrash = homeTrashFolder();
  if (!homeTrash.empty()) {
    std::filesystem::create_directories(homeTrash.parent_path(), error);
    if (makeFolder(homeTrash) && sameDevice(homeTrash, folderInfo.st_dev))
      return moveIntoTrash(homeTrash, file, file.string());
  }
  // Another file system: its own per-user trash at the top of the mount, with the
  // path recorded relative to that top.
  const std::filesystem::path top = mountTop(file.parent_path(), folderInfo.st_dev);
  const std::filesystem::path topTrash = top / (".Trash-" + std::to_string(::geteuid()));
  if (!makeFolder(topTrash))
    return false;
  struct stat trashInfo {};
  // lstat keeps a link planted at that name from being used; the folder must be a directory the
  // effective user owns.
  if (::lstat(topTrash.c_str(), &trashInfo) != 0 || !S_ISDIR(trashInfo.st_mode) || trashInfo.st_uid != ::geteuid())
    return false;
  // For /mnt/d/docs/a.txt with top /mnt/d, the record holds docs/a.txt.
  return moveIntoTrash(topTrash, file, file.lexically_relative(top).string());
}

} // namespace foliant
