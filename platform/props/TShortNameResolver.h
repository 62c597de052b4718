#pragma once
// Short (8.3) names of files, where the file system keeps them: on vfat through the
// VFAT_IOCTL_READDIR_BOTH directory read (once per folder), on NTFS mounted by ntfs-3g
// through the "system.ntfs_dos_name" attribute; elsewhere a name is its own short form.
// Thread-safe; folders are remembered until clear().

#include <linux/msdos_fs.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace foliant {

class TShortNameResolver {
public:
  // What a folder's file system offers.
  struct FolderNames {
    enum class Kind { LongOnly, Vfat, NtfsAttribute } kind = Kind::LongOnly;
    std::unordered_map<std::string, std::string> shortOf;  // Vfat: long name -> short name
  };
  // The system calls behind it, replaceable in tests: the directory ioctl on an open
  // folder (returns the ioctl's result), the file system's magic number of an open folder,
  // and the NTFS attribute of a path ("" when absent).
  struct System {
    std::function<int(int fd, struct __fat_dirent (&entries)[2])> readdirBoth;
    std::function<long(int fd)> fileSystemType;
    std::function<std::string(const std::string& path)> ntfsDosName;
  };

  TShortNameResolver();  // the real system
  explicit TShortNameResolver(System system);

  // The short form of the last component of `path` (a trailing "/" is ignored).
  [[nodiscard]] std::string shortName(const std::string& path);
  // Every component in its short form, joined by "/"; a folder keeps its trailing "/".
  [[nodiscard]] std::string shortPath(const std::string& path);
  void clear();

  // Reads a vfat folder's short names through the ioctl (also for tests).
  [[nodiscard]] FolderNames readFolder(const std::string& folder) const;

private:
  std::string shortComponent(const std::string& folder, const std::string& name);
  const FolderNames& folderNames(const std::string& folder);

  System m_system;
  std::mutex m_lock;
  std::unordered_map<std::string, std::unique_ptr<FolderNames>> m_folders;
};

} // namespace foliant
