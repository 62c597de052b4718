/*
 * Answers small questions through POSIX calls: whether the effective user is root, whether a path
 * is a folder according to stat, and which words explain a non-regular file type.
 */
#include "platform/os/FileChecks.h"

#include <sys/stat.h>
#include <unistd.h>

namespace foliant {

bool IsAdministrator() { return ::geteuid() == 0; }

bool FolderExists(const std::filesystem::path& path) {
  if (path.empty())
    return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string NotRegularFileReason(mode_t mode) {
  if (S_ISDIR(mode))
    return "it is a folder, not a file";
  if (S_ISFIFO(mode))
    return "it is a named pipe, not a regular file";
  if (S_ISSOCK(mode))
    return "it is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "it is a device, not a regular file";
  // Any type not matched above, such as a symbolic link's mode, gets the general wording.
  return "it is not a regular file";
}

} // namespace foliant
