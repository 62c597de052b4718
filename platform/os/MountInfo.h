#pragma once
// The kernel's table of mounts (/proc/self/mountinfo): read without asking any file system,
// so it answers while a share does not.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

struct TMount {
  std::string mountPoint;  // raw bytes, escapes (\040 ...) undone
  std::string source;
  std::string fsType;
  std::uint64_t device = 0;  // st_dev of what is mounted there (major:minor); 0 when not told
};

// The mounts of the text of a mountinfo file, in its order; malformed lines are skipped.
[[nodiscard]] std::vector<TMount> parseMountInfo(std::string_view text);

// The text of the mountinfo file `file` (read as an outside file, bounded); empty when it
// cannot be read.
[[nodiscard]] std::string readMountInfo(const std::string& file);

// The text of the process's own table, /proc/self/mountinfo: its devices are what the
// kernel's calls meet, so it is never a test's stand-in.
[[nodiscard]] std::string ownMountInfo();

// Whether the mount point `point` holds `path` by name: the same path, or a folder above it
// ("/media/disk" holds "/media/disk/a", not "/media/disk2").
[[nodiscard]] bool mountPointHolds(std::string_view point, std::string_view path);

// The deepest mount of `mounts` holding the absolute path `path` by its name (links are not
// followed, since asking the file system could hang): a mount over an earlier one's point
// hides it and those below it. nullptr when none holds it or `path` is not absolute.
[[nodiscard]] const TMount* mountHolding(const std::vector<TMount>& mounts, std::string_view path);
// The answer points into `mounts`: a table that is gone at once is refused.
const TMount* mountHolding(std::vector<TMount>&& mounts, std::string_view path) = delete;

// The device ("MAJOR:MINOR") of the mount of the process's own table that holds `path`
// (made absolute, "." and ".." taken by name). Empty when the table cannot be read.
[[nodiscard]] std::string diskHolding(const std::filesystem::path& path);

} // namespace foliant
