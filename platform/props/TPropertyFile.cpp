#include "platform/props/TPropertyFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/base/TimeNs.h"

namespace foliant {
namespace {

std::int64_t ns(const struct statx_timestamp& t) {
  return nsFromSecondsSaturated(t.tv_sec, t.tv_nsec);
}

// The mount's id that no later mount takes again (Linux 6.8); older kernels ignore the bit
// and give the id of the mounts now present, which a later mount may take.
#ifndef STATX_MNT_ID_UNIQUE
constexpr unsigned STATX_MNT_ID_UNIQUE = 0x4000U;
#endif

} // namespace

bool TPropertyFile::isFolder() const { return S_ISDIR(mode); }
bool TPropertyFile::isSymlink() const { return S_ISLNK(mode); }
bool TPropertyFile::isRegular() const { return S_ISREG(mode); }

bool TPropertyFile::stat(std::string filePath) {
  path = std::move(filePath);
  const std::size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!name.empty() && name.back() == '/') name.pop_back();
  struct statx sx{};
  const unsigned mask = STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID | STATX_MNT_ID_UNIQUE;
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &sx) != 0) return false;
  device = (static_cast<std::uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
  inode = sx.stx_ino;
  size = static_cast<std::int64_t>(sx.stx_size);
  mode = sx.stx_mode;
  uid = sx.stx_uid;
  modifiedNs = ns(sx.stx_mtime);
  accessedNs = ns(sx.stx_atime);
  changedNs = ns(sx.stx_ctime);
  hasCreated = (sx.stx_mask & STATX_BTIME) != 0;
  createdNs = hasCreated ? ns(sx.stx_btime) : 0;
  attributes = sx.stx_attributes;
  attributesMask = sx.stx_attributes_mask;
  mountId = (sx.stx_mask & (STATX_MNT_ID | STATX_MNT_ID_UNIQUE)) != 0 ? sx.stx_mnt_id : 0;
  return true;
}

} // namespace foliant
