#pragma once
// What the listing keeps of one directory entry's metadata: the fields of one statx(2) call.

#include <cstdint>

namespace foliant {

struct TFileStat {
  enum Flag : std::uint8_t {
    kFolder = 1,       // a real folder (a link to a folder is not one)
    kSymlink = 2,      // the entry itself is a symbolic link, never followed
    kHasCreated = 4,   // createdNs holds the file system's birth time
    kNoDetails = 8,    // the lookup failed: only the name, and the kind where the folder
                       // said it, are known; size, times, owner and mode stay empty
  };

  std::int64_t size = 0;        // bytes; a folder's own size is not its content's
  std::int64_t modifiedNs = 0;  // nanoseconds since 1970-01-01 UTC
  std::int64_t accessedNs = 0;
  std::int64_t createdNs = 0;   // birth time, or the modification time where the file system has none
  std::uint32_t uid = 0;
  std::uint16_t mode = 0;       // st_mode: type and permission bits (statx's 16 bits)
  std::uint8_t flags = 0;

  [[nodiscard]] bool isFolder() const { return (flags & kFolder) != 0; }
  [[nodiscard]] bool isSymlink() const { return (flags & kSymlink) != 0; }
  [[nodiscard]] bool hasCreated() const { return (flags & kHasCreated) != 0; }
  [[nodiscard]] bool hasDetails() const { return (flags & kNoDetails) == 0; }
};

} // namespace foliant
