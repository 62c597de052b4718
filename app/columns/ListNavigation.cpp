#include "app/columns/ListNavigation.h"

#include <sys/stat.h>

#include "platform/fs/FileSystemAsk.h"

namespace foliant {

std::optional<std::string> SFLDblClick(const TFileListModel& list, int row) {
  if (row < 0 || row >= list.rowCount()) return std::nullopt;
  std::string path = list.fullPath(row);
  if (path.empty() || path.back() != '/') return std::nullopt;  // folders' paths end with "/"
  return path;
}

std::optional<std::string> SHLDblClick(const TShellListModel& list, int row) {
  if (row < 0 || row >= list.rowCount()) return std::nullopt;
  const TShellItem& item = list.item(row);
  if (!item.folder || item.path.empty()) return std::nullopt;
  return item.path;
}

std::optional<std::string> SFLSelectItem(const TFileListModel& list, int row, bool selected) {
  if (!selected || row < 0 || row >= list.rowCount()) return std::nullopt;
  std::string path = list.fullPath(row);
  // Asked off the window's thread. A file on a share that stopped answering is not known,
  // not gone: it is still the selection (its picture is asked for, and given up, off this thread).
  // A link is asked about at its target's device.
  const TAnswer<bool> exists = askFileSystemFollowing(path, [path] {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
  });
  if (exists.known() && !*exists) return std::nullopt;
  return path;
}

} // namespace foliant
