/*
 * Reads the real file system through descriptor-relative calls. openFolder opens a folder against
 * its parent's descriptor, readFolder streams its names to a visitor, and statEntry looks an entry
 * up against the same descriptor, so no full path is built. identifyFolder gives the device and
 * inode of an open folder. TOpenFolder owns the DIR stream and closes it when destroyed.
 */
#include "platform/fs/TPosixFolderReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/base/TimeNs.h"

namespace foliant {
namespace {

TFileTime fileTime(const struct statx_timestamp& t) {
  return {static_cast<std::int64_t>(t.tv_sec), static_cast<std::int32_t>(t.tv_nsec)};
}

} // namespace

TOpenFolder::~TOpenFolder() {
  if (m_dir != nullptr) closedir(m_dir);
}

int TOpenFolder::fd() const { return dirfd(m_dir); }

int IFolderReader::identifyFolder(const TOpenFolder& folder, FolderIdentity& identity) {
  struct stat st {};
  // On failure it returns the errno value and leaves identity untouched.
  if (fstat(folder.fd(), &st) != 0) return errno;
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  return 0;
}

std::unique_ptr<TOpenFolder> TPosixFolderReader::openFolder(const TOpenFolder* parent,
                                                            const char* name, int& error) {
  // A folder met inside another is never entered through a link; the one asked for by its
  // own path is, as the user chose it.
  const int base = parent != nullptr ? parent->fd() : AT_FDCWD;
  // With O_NOFOLLOW, openat fails on a final symbolic link instead of entering it.
  const int follow = parent != nullptr ? O_NOFOLLOW : 0;
  const int fd = openat(base, name, O_RDONLY | O_DIRECTORY | follow | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  // Once fdopendir succeeds the DIR stream owns fd and closedir releases it, so fd is closed here
  // only on failure.
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    error = errno;
    close(fd);
    return nullptr;
  }
  error = 0;
  return std::make_unique<TOpenFolder>(dir);
}

int TPosixFolderReader::readFolder(
    TOpenFolder& folder, const std::function<bool(std::string_view, unsigned char)>& visit) {
  while (true) {
    // errno is cleared because readdir returns null both at the end and on an error; a result of 0
    // therefore means the folder was read to its end.
    errno = 0;
    const struct dirent* entry = readdir(folder.dir());
    if (entry == nullptr) return errno;
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    // A visitor that returns false stops the read with 0, the same result as a finished one.
    if (!visit(std::string_view(name), entry->d_type)) return 0;
  }
}

int TPosixFolderReader::statEntry(const TOpenFolder& folder, const char* name, TFileStat& stat) {
  struct statx sx {};
  const unsigned mask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_SIZE | STATX_ATIME |
                        STATX_MTIME | STATX_BTIME;
  // AT_SYMLINK_NOFOLLOW describes a link itself, so kSymlink can be set below. A file system that
  // gives no birth time leaves STATX_BTIME out of stx_mask, and the created time is then absent.
  if (statx(folder.fd(), name, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, mask, &sx) != 0) {
    return errno;
  }
  // A file system's driver may claim a size past what the kernel's signed offsets hold.
  stat.size = static_cast<std::int64_t>(std::min<std::uint64_t>(sx.stx_size, std::numeric_limits<std::int64_t>::max()));
  stat.mode = sx.stx_mode;
  stat.uid = sx.stx_uid;
  stat.flags = 0;
  stat.setTimes(fileTime(sx.stx_mtime), fileTime(sx.stx_atime),
                (sx.stx_mask & STATX_BTIME) != 0 ? std::optional(fileTime(sx.stx_btime)) : std::nullopt);
  if (S_ISDIR(sx.stx_mode)) stat.flags |= TFileStat::kFolder;
  if (S_ISLNK(sx.stx_mode)) stat.flags |= TFileStat::kSymlink;
  return 0;
}

std::shared_ptr<IFolderReader> posixFolderReader() {
  static const auto reader = std::make_shared<TPosixFolderReader>();
  return reader;
}

} // namespace foliant
