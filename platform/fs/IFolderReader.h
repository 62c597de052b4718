#pragma once
// How the listing reads folders. The real reader uses openat/fdopendir/readdir and one statx
// per entry; tests put a reader in between that fails where they want a failure.

#include <dirent.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/fs/TFileStat.h"

namespace foliant {

// An open folder; closes itself. fd() serves openat/statx for the entries inside.
class TOpenFolder {
public:
  explicit TOpenFolder(DIR* dir) : m_dir(dir) {}
  ~TOpenFolder();
  TOpenFolder(const TOpenFolder&) = delete;
  TOpenFolder& operator=(const TOpenFolder&) = delete;

  [[nodiscard]] DIR* dir() const { return m_dir; }
  [[nodiscard]] int fd() const;

private:
  DIR* m_dir;
};

class IFolderReader {
public:
  virtual ~IFolderReader() = default;

  // Opens the folder `name` inside `parent` without following a symbolic link in the last
  // step. With no parent, `name` is a path of its own, the folder a listing starts from: a
  // link there is followed, so that a folder reached through a link (/bin, a linked
  // Documents folder) lists its contents. Returns nullptr and sets `error` (an errno value)
  // on failure.
  virtual std::unique_ptr<TOpenFolder> openFolder(const TOpenFolder* parent, const char* name,
                                                  int& error) = 0;

  // Calls `visit(name, d_type)` for every entry but "." and ".." (`name` is followed by a
  // NUL byte, so name.data() serves statEntry); `visit` returns false to stop early. Returns 0, or the errno of a failed read (entries before it were visited).
  virtual int readFolder(TOpenFolder& folder,
                         const std::function<bool(std::string_view, unsigned char)>& visit) = 0;

  // One statx of the entry `name` inside `folder`, not following a symbolic link. Returns 0
  // or an errno value.
  virtual int statEntry(const TOpenFolder& folder, const char* name, TFileStat& stat) = 0;

  // The device and inode of an open folder (one fstat): a folder met again below itself is
  // known by them. Returns 0 or an errno value.
  struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
  };
  virtual int identifyFolder(const TOpenFolder& folder, FolderIdentity& identity);
};

} // namespace foliant
