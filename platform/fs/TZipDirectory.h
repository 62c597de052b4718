#pragma once
// The entries of a ZIP file, read from its central directory (PKWARE APPNOTE 6.3, sections
// 4.3.12 to 4.3.16, with the ZIP64 records). Only the directory is read; nothing is
// extracted. Every length and offset is checked against the file before it is used.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/TShellItem.h"

namespace foliant {

// A ZIP file that cannot be read; what() names the file, the fault and its offset.
class TZipError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// True when `name` ends in ".ZIP" in any case.
[[nodiscard]] bool hasZipExtension(std::string_view name);
// True when `path` names a regular file (links followed) whose name ends in ".ZIP" in any
// case: a ZIP file, browsed as a folder. A folder so named is a folder.
[[nodiscard]] bool isZipFile(const std::string& path);

struct TZipEntry {
  std::string name;   // UTF-8 (names without the UTF-8 flag are taken as code page 437)
  bool folder = false;
  std::uint64_t size = 0;            // uncompressed bytes
  std::uint64_t compressedSize = 0;
  std::int64_t modifiedNs = 0;       // the MS-DOS date and time, taken as UTC
};

class TZipDirectory {
public:
  // Reads the central directory of the file at `path` (raw bytes). Throws TZipError.
  static TZipDirectory read(const std::string& path);
  // Parses a whole ZIP file held in memory; `label` names it in errors.
  static TZipDirectory parse(std::string_view bytes, const std::string& label);

  [[nodiscard]] const std::vector<TZipEntry>& entries() const { return m_entries; }
  // The direct children of the folder `prefix` ("" for the top, else ending in "/"), each
  // once, folders implied by deeper names included, in order of first appearance.
  [[nodiscard]] std::vector<TShellItem> children(const std::string& zipPath,
                                                 std::string_view prefix = {}) const;

private:
  std::vector<TZipEntry> m_entries;
};

} // namespace foliant
