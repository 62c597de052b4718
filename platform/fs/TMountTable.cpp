/*
 * Turns the text of a mountinfo file into mounts, and those into the volumes of the "Computer"
 * folder. parse fills the mount list once. volumes keeps each mount whose type is not in the
 * pseudo list, plus an overlay mounted at "/". computerItems builds one folder item per volume,
 * adding the mount point's modification time when stat reaches it. deviceHolding asks mountHolding
 * for the mount over a path.
 */
#include "platform/fs/TMountTable.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/base/TimeNs.h"

namespace foliant {
namespace {

// A linear search over a fixed list of type names that matches only on equal bytes, so a type such
// as "fuse.sshfs" is kept as a volume.
bool isPseudoFileSystem(std::string_view type) {
  static constexpr std::array<std::string_view, 24> kPseudo = {
      "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "cgroup", "cgroup2", "securityfs",
      "pstore", "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "bpf",
      "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "squashfs", "overlay", "ramfs"};
  return std::find(kPseudo.begin(), kPseudo.end(), type) != kPseudo.end();
}

} // namespace

TMountTable TMountTable::parse(std::string_view text) {
  TMountTable table;
  table.m_mounts = parseMountInfo(text);
  return table;
}

std::string TMountTable::currentFile() {
  const char* named = std::getenv("FOLIANT_MOUNT_TABLE");
  // An unset variable and an empty one both fall back to the process's own table.
  return named != nullptr && *named != '\0' ? named : "/proc/self/mountinfo";
}

// A table that cannot be read is empty: no volumes beyond the home folder.
TMountTable TMountTable::current() { return parse(readMountInfo(currentFile())); }

std::uint64_t TMountTable::deviceHolding(std::string_view path) const {
  const TMount* mount = mountHolding(m_mounts, path);
  return mount == nullptr ? 0 : mount->device;
}

std::string TMountTable::ownMountInfo() { return foliant::ownMountInfo(); }

std::vector<TMount> TMountTable::volumes() const {
  std::vector<TMount> result;
  for (const TMount& m : m_mounts) {
    // This test must come before the pseudo list, which also names "overlay" and would drop the
    // container's root.
    if (m.fsType == "overlay" && m.mountPoint == "/") {
      result.push_back(m);  // the root of a container is still the user's file system
    } else if (!isPseudoFileSystem(m.fsType)) {
      result.push_back(m);
    }
  }
  return result;
}

std::vector<TShellItem> TMountTable::computerItems() const {
  std::vector<TShellItem> items;
  for (const TMount& m : volumes()) {
    TShellItem item;
    item.name = m.mountPoint;
    item.path = m.mountPoint;
    item.location = m.source;
    item.type = m.fsType;
    item.folder = true;
    struct stat st {};
    // A mount point that stat cannot reach still gets its item, with modifiedNs left as TShellItem
    // sets it.
    if (stat(m.mountPoint.c_str(), &st) == 0) {
      item.modifiedNs = nsFromSecondsSaturated(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    }
    items.push_back(std::move(item));
  }
  return items;
}

} // namespace foliant
