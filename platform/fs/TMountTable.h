#pragma once
// The mounted file systems, from /proc/self/mountinfo: the "Computer" folder and the file
// system places of the folder tree, and the tops where per-volume trash folders live.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/TShellItem.h"
#include "platform/os/MountInfo.h"

namespace foliant {

class TMountTable {
public:
  // Parses the text of a mountinfo file; malformed lines are skipped.
  static TMountTable parse(std::string_view text);
  // Reads the current mount table (an empty table when it cannot be read).
  static TMountTable current();
  // Where the current mount table is read: /proc/self/mountinfo, or the file that
  // FOLIANT_MOUNT_TABLE names (the tests' own table, so that the volumes of the machine
  // they run on, and the trash those hold, never show in their results).
  [[nodiscard]] static std::string currentFile();

  [[nodiscard]] const std::vector<TMount>& mounts() const { return m_mounts; }
  // Mounts that hold files a user keeps: kernel pseudo file systems and snap/loop
  // squashfs images are left out.
  [[nodiscard]] std::vector<TMount> volumes() const;
  // The device of the mount holding the absolute path `path` (mountHolding); 0 when none
  // holds it.
  [[nodiscard]] std::uint64_t deviceHolding(std::string_view path) const;
  // The text of the process's own mount table (foliant::ownMountInfo, never a test's stand-in);
  // empty when it cannot be read.
  [[nodiscard]] static std::string ownMountInfo();

  // The volumes as entries of the "Computer" folder.
  [[nodiscard]] std::vector<TShellItem> computerItems() const;

private:
  std::vector<TMount> m_mounts;
};

} // namespace foliant
