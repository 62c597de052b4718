#pragma once
// What the listing keeps of one directory entry's metadata: the fields of one statx(2) call.

#include <cstdint>
#include <optional>

#include "platform/base/TimeNs.h"

namespace foliant {

struct TFileStat {
  enum Flag : std::uint8_t {
    kFolder = 1,          // a real folder (a link to a folder is not one)
    kSymlink = 2,         // the entry itself is a symbolic link, never followed
    kHasCreated = 4,      // the created time is the file system's birth time
    kTimesInSeconds = 8,  // the times are whole seconds (see below)
    kNoDetails = 16,      // the lookup failed: only the name, and the kind where the folder
                          // said it, are known; size, times, owner and mode stay empty
  };

  std::int64_t size = 0;        // bytes; a folder's own size is not its content's
  std::uint32_t uid = 0;
  std::uint16_t mode = 0;       // st_mode: type and permission bits (statx's 16 bits)
  std::uint8_t flags = 0;

  [[nodiscard]] bool isFolder() const { return (flags & kFolder) != 0; }
  [[nodiscard]] bool isSymlink() const { return (flags & kSymlink) != 0; }
  [[nodiscard]] bool hasCreated() const { return (flags & kHasCreated) != 0; }
  [[nodiscard]] bool hasDetails() const { return (flags & kNoDetails) == 0; }

  // The times as the file system gave them. Without a birth time the created time is the
  // modification time (and hasCreated() is false).
  void setTimes(TFileTime modified, TFileTime accessed, std::optional<TFileTime> created);
  [[nodiscard]] TFileTime modified() const { return timeOf(m_modified); }
  [[nodiscard]] TFileTime accessed() const { return timeOf(m_accessed); }
  [[nodiscard]] TFileTime created() const { return timeOf(m_created); }
  // The same as nanoseconds since 1970-01-01 UTC, held at the ends of their span (1677 and
  // 2262): what the listing orders and filters by.
  [[nodiscard]] std::int64_t modifiedNs() const { return orderNs(m_modified); }
  [[nodiscard]] std::int64_t accessedNs() const { return orderNs(m_accessed); }
  [[nodiscard]] std::int64_t createdNs() const { return orderNs(m_created); }

private:
  [[nodiscard]] TFileTime timeOf(std::int64_t stored) const;
  [[nodiscard]] std::int64_t orderNs(std::int64_t stored) const;

  // Nanoseconds since 1970, or whole seconds (kTimesInSeconds) when one of the times lies
  // outside the span nanoseconds hold: the record keeps its size for 10^6 entries.
  std::int64_t m_modified = 0;
  std::int64_t m_accessed = 0;
  std::int64_t m_created = 0;
};

} // namespace foliant
