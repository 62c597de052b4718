/*
 * Finds the current user's trash folders and lists their contents as shell items. trashFolders
 * gathers the home and per-volume trash folders that exist, without duplicates. items then walks
 * each folder's files/ entries, reads the matching info/NAME.trashinfo for the original path and
 * deletion date, and uses lstat for kind, size and time. currentItems joins the two using the XDG
 * data home, the mount table and the real uid.
 */
#include "platform/fs/TTrashFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <memory>

#include "platform/base/TimeNs.h"
#include "platform/fs/UserPlaces.h"
#include "platform/os/OutsideFile.h"
#include "platform/os/XdgFolders.h"

namespace foliant {
namespace {

// lstat is used, so a symbolic link to a folder does not count as one.
bool isRealFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct TrashInfo {
  std::string originalPath;
  std::int64_t deletedNs = 0;
};

// A .trashinfo holds two short lines; more than this is no trash entry.
constexpr std::uint64_t kMaxTrashInfoBytes = 64u << 10;

TrashInfo readInfo(const std::string& infoFile, const std::string& top) {
  TrashInfo info;
  std::istringstream in;
  try {
    // A volume's trash is anyone's to craft: a FIFO or a link to /dev/zero gives an entry
    // without its details.
    in.str(readOutsideFile(infoFile, kMaxTrashInfoBytes));
  } catch (const OutsideFileError&) {
    // An unreadable or oversized info file leaves both fields empty, so the caller falls back to
    // the on-disk name and the file's own time.
    return info;
  }
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '[') {
      // Only keys inside the [Trash Info] group count; any other group header switches reading off
      // until that group appears again.
      inGroup = line == "[Trash Info]";
    } else if (inGroup && line.rfind("Path=", 0) == 0) {
      info.originalPath = percentDecode(std::string_view(line).substr(5));
      // Paths of per-volume trash folders may be relative to the volume's top.
      if (!info.originalPath.empty() && info.originalPath.front() != '/') {
        // For example, top "/mnt/usb" and Path "docs/a.txt" give "/mnt/usb/docs/a.txt"; a top of
        // "/" adds no second slash.
        info.originalPath = top + (top.ends_with('/') ? "" : "/") + info.originalPath;
      }
    } else if (inGroup && line.rfind("DeletionDate=", 0) == 0) {
      // "2004-08-31T22:32:08" in local time; a date that cannot be read or shown gives 0.
      info.deletedNs = nsFromIsoDateTime(std::string_view(line).substr(13)).value_or(0);
    }
  }
  return info;
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  // A path with no slash has no parent and gives ""; "/a" gives "/".
  return slash == 0 ? "/" : path.substr(0, slash);
}

void addItemsOf(const std::string& trash, std::vector<TShellItem>& items) {
  const std::string files = trash + "/files";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(files.c_str()), closedir);
  if (!dir) return;
  // The volume's top: the trash folder's parent, or its grandparent for .Trash/$uid.
  std::string top = parentOf(trash);
  // "/mnt/.Trash/1000" has a parent ending in "/.Trash", so top is "/mnt"; "/.Trash/1000" gives
  // "/"; "/mnt/.Trash-1000" stays "/mnt".
  if (parentOf(trash).ends_with("/.Trash")) top = parentOf(parentOf(trash));
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    TShellItem item;
    item.path = files + "/" + name;
    const TrashInfo info = readInfo(trash + "/info/" + name + ".trashinfo", top);
    // Without a readable original path, the trashed name is shown; otherwise the text after its
    // last slash, or all of it when there is no slash.
    item.name = info.originalPath.empty() ? name : info.originalPath.substr(info.originalPath.find_last_of('/') + 1);
    item.location = parentOf(info.originalPath);
    struct stat st {};
    if (lstat(item.path.c_str(), &st) == 0) {
      item.folder = S_ISDIR(st.st_mode);
      item.size = item.folder ? -1 : static_cast<std::int64_t>(st.st_size);
      item.modifiedNs = nsFromSecondsSaturated(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    }
    // A readable deletion date replaces the modification time, so the time shown is when the item
    // was trashed.
    if (info.deletedNs != 0) item.modifiedNs = info.deletedNs;
    item.type = item.folder ? "Folder" : "Deleted file";
    items.push_back(std::move(item));
  }
}

} // namespace

std::vector<std::string> TTrashFolder::trashFolders(const std::string& homeTrash,
                                                    const std::vector<TMount>& volumes,
                                                    unsigned uid) {
  std::vector<std::string> folders;
  const auto add = [&](const std::string& path) {
    if (isRealFolder(path) && std::find(folders.begin(), folders.end(), path) == folders.end()) {
      folders.push_back(path);
    }
  };
  add(homeTrash);
  for (const TMount& volume : volumes) {
    // The root volume gives an empty top, so paths read "/.Trash" rather than "//.Trash".
    const std::string top = volume.mountPoint == "/" ? "" : volume.mountPoint;
    const std::string shared = top + "/.Trash";
    struct stat st {};
    // The shared $top/.Trash is used only when lstat finds a real folder with the sticky bit set.
    if (lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0) {
      add(shared + "/" + std::to_string(uid));
    }
    add(top + "/.Trash-" + std::to_string(uid));
  }
  return folders;
}

std::vector<TShellItem> TTrashFolder::items(const std::vector<std::string>& trashFolders) {
  std::vector<TShellItem> items;
  for (const std::string& trash : trashFolders) addItemsOf(trash, items);
  return items;
}

std::vector<TShellItem> TTrashFolder::currentItems() {
  return items(trashFolders((xdgDataHome() / "Trash").string(), TMountTable::current().volumes(), getuid()));
}

} // namespace foliant
