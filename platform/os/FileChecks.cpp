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

} // namespace foliant
