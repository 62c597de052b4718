/*
 * Builds the ten-letter mode string: a type letter from the S_IFMT bits, then three r/w/x
 * triplets, then the set-id and sticky letters laid over the execute places.
 */
#include "platform/props/PermissionText.h"

#include <sys/stat.h>

namespace foliant {

std::string permissionText(std::uint32_t mode) {
  std::string s(10, '-');
  switch (mode & S_IFMT) {
    case S_IFDIR: s[0] = 'd'; break;
    case S_IFLNK: s[0] = 'l'; break;
    case S_IFCHR: s[0] = 'c'; break;
    case S_IFBLK: s[0] = 'b'; break;
    case S_IFIFO: s[0] = 'p'; break;
    case S_IFSOCK: s[0] = 's'; break;
    // Regular files and unknown types keep '-'.
    default: break;
  }
  static constexpr struct { std::uint32_t bit; std::size_t at; char letter; } kBits[] = {
      {S_IRUSR, 1, 'r'}, {S_IWUSR, 2, 'w'}, {S_IXUSR, 3, 'x'}, {S_IRGRP, 4, 'r'}, {S_IWGRP, 5, 'w'},
      {S_IXGRP, 6, 'x'}, {S_IROTH, 7, 'r'}, {S_IWOTH, 8, 'w'}, {S_IXOTH, 9, 'x'}};
  for (const auto& b : kBits) {
    if ((mode & b.bit) != 0) s[b.at] = b.letter;
  }
  // Set-id and sticky bits replace the execute letter, lower case when execute is set too.
  const auto special = [&](std::uint32_t bit, std::size_t at, char withX, char withoutX) {
    if ((mode & bit) != 0) s[at] = s[at] == 'x' ? withX : withoutX;
  };
  // These run after the triplets because the letter depends on whether 'x' is already there. For
  // example, 04755 gives "-rwsr-xr-x" and 01644 gives "-rw-r--r-T".
  special(S_ISUID, 3, 's', 'S');
  special(S_ISGID, 6, 's', 'S');
  special(S_ISVTX, 9, 't', 'T');
  return s;
}

} // namespace foliant
