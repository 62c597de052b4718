/*
 * Finds the short (8.3) form of a path's components from the file system of each component's
 * folder. readFolder opens the folder, learns its type from the magic number, and on vfat reads
 * every short/long pair at once; folderNames keeps that result per folder under m_lock until
 * clear(). shortComponent answers from the cached map on vfat, asks the attribute per file on
 * NTFS, and otherwise returns the name itself; shortName and shortPath only split paths and call
 * it.
 */
#include "platform/props/TShortNameResolver.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>

namespace foliant {
namespace {

constexpr long kMsdosMagic = 0x4d44;      // vfat, msdos
constexpr long kFuseMagic = 0x65735546;   // ntfs-3g is a FUSE file system
constexpr long kNtfs3Magic = 0x7366746e;  // the kernel's ntfs3 also serves the attribute

TShortNameResolver::System realSystem() {
  TShortNameResolver::System s;
  s.readdirBoth = [](int fd, struct __fat_dirent (&entries)[2]) {
    return ioctl(fd, VFAT_IOCTL_READDIR_BOTH, entries);
  };
  s.fileSystemType = [](int fd) -> long {
    struct statfs info{};
    return fstatfs(fd, &info) == 0 ? static_cast<long>(info.f_type) : 0L;
  };
  s.ntfsDosName = [](const std::string& path) {
    std::array<char, 64> buffer{};
    // A dos name longer than the buffer makes lgetxattr fail, which yields an empty string and so
    // the long name.
    const ssize_t n = lgetxattr(path.c_str(), "system.ntfs_dos_name", buffer.data(), buffer.size());
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
  };
  return s;
}

// Only ASCII letters are raised; other bytes, including those of UTF-8 text, stay as they are.
std::string upperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The ioctl's name field need not end in a zero, so the scan stops at the array's size.
std::string direntName(const struct __fat_dirent& e) {
  std::size_t n = 0;
  while (n < sizeof e.d_name && e.d_name[n] != '\0') ++n;
  return std::string(e.d_name, n);
}

// Splits after stripping trailing slashes: "/a/b/" gives ("/a", "b"), "/x" gives ("/", "x"), "x"
// gives ("", "x"), and "/" gives ("/", "").
std::pair<std::string, std::string> splitLast(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {std::string(), path};
  return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

TShortNameResolver::TShortNameResolver() : m_system(realSystem()) {}
TShortNameResolver::TShortNameResolver(System system) : m_system(std::move(system)) {}

TShortNameResolver::FolderNames TShortNameResolver::readFolder(const std::string& folder) const {
  FolderNames names;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // An unopenable folder yields LongOnly names, which folderNames caches like any other result.
  if (fd < 0) return names;
  const long type = m_system.fileSystemType(fd);
  if (type == kFuseMagic || type == kNtfs3Magic) {
    names.kind = FolderNames::Kind::NtfsAttribute;
  } else if (type == kMsdosMagic) {
    names.kind = FolderNames::Kind::Vfat;
    // Each call returns the next entry: [0] the short name, [1] the long name ("" when the
    // entry has only a short one). The loop ends at 0 or an error.
    struct __fat_dirent entries[2];
    for (;;) {
      entries[0] = {};
      entries[1] = {};
      if (m_system.readdirBoth(fd, entries) <= 0 || entries[0].d_reclen == 0) break;
      const std::string shortName = direntName(entries[0]);
      // Keyed by the long name, since callers look names up as listed; an entry with no long name
      // maps to its own short name.
      const std::string longName = entries[1].d_name[0] != '\0' ? direntName(entries[1]) : shortName;
      if (shortName != "." && shortName != "..") names.shortOf.emplace(longName, upperAscii(shortName));
    }
  }
  close(fd);
  return names;
}

const TShortNameResolver::FolderNames& TShortNameResolver::folderNames(const std::string& folder) {
  // Called with m_lock held; a folder is read once.
  auto& slot = m_folders[folder];
  if (!slot) slot = std::make_unique<FolderNames>(readFolder(folder));
  return *slot;
}

std::string TShortNameResolver::shortComponent(const std::string& folder, const std::string& name) {
  FolderNames::Kind kind;
  {
    // Only the cache is locked; the NTFS attribute read below runs outside it, once per file.
    std::lock_guard lock(m_lock);
    const FolderNames& names = folderNames(folder);
    kind = names.kind;
    if (kind == FolderNames::Kind::Vfat) {
      const auto it = names.shortOf.find(name);
      return it != names.shortOf.end() ? it->second : name;
    }
  }
  if (kind == FolderNames::Kind::NtfsAttribute) {
    const std::string dos = m_system.ntfsDosName(folder == "/" ? "/" + name : folder + "/" + name);
    if (!dos.empty()) return upperAscii(dos);
  }
  return name;
}

std::string TShortNameResolver::shortName(const std::string& path) {
  const auto [folder, name] = splitLast(path);
  // A name without a folder comes back unchanged, and "/" gives an empty name.
  if (folder.empty() || name.empty()) return name;
  return shortComponent(folder, name);
}

std::string TShortNameResolver::shortPath(const std::string& path) {
  const bool trailing = path.size() > 1 && path.back() == '/';
  std::string out;
  std::string folder = "/";
  std::size_t start = 0;
  // Empty components, from doubled or edge slashes, are skipped; each other one is shortened in
  // the folder built so far, e.g. "/mnt/Long Name" looks up "mnt" in "/" and then "Long Name" in
  // "/mnt".
  while (start < path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) {
      const std::string name = path.substr(start, end - start);
      out += '/';
      out += shortComponent(folder, name);
      folder = folder == "/" ? "/" + name : folder + "/" + name;
    }
    start = end + 1;
  }
  // An empty path, or one of only slashes, becomes "/".
  if (out.empty()) return std::string(1, '/');
  if (trailing) out += '/';
  return out;
}

void TShortNameResolver::clear() {
  std::lock_guard lock(m_lock);
  m_folders.clear();
}

} // namespace foliant
