#include "output/summary/ListSubfolders.h"

#include "gridout/NoCaseOrder.h"

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace foliant {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool isRealFolder(DIR* dir, const dirent& entry) {
  if (entry.d_type == DT_DIR)
    return true;
  if (entry.d_type != DT_UNKNOWN)
    return false;
  // Some file systems do not tell the type in the entry.
  struct stat info {};
  return fstatat(dirfd(dir), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

bool isDotEntry(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

} // namespace

std::vector<std::string> ListSubfolders(const std::string& folder, bool includeHidden) {
  std::vector<std::string> names;
  if (folder.empty())
    return names;
  const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir)
    return names;
  while (const dirent* entry = readdir(dir.get())) {
    if (isDotEntry(entry->d_name) || (!includeHidden && entry->d_name[0] == '.') || !isRealFolder(dir.get(), *entry))
      continue;
    names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end(), NoCaseLess);
  const std::string prefix = folder.back() == '/' ? folder : folder + '/';
  for (std::string& name : names)
    name.insert(0, prefix);
  return names;
}

} // namespace foliant
