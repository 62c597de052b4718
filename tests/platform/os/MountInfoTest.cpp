// The kernel's mount table: its lines as mounts, and the mount holding a path by name.
#include "platform/os/MountInfo.h"

#include <gtest/gtest.h>

#include <sys/sysmacros.h>

#include <optional>

namespace foliant {
namespace {

// The mount holding a path is the deepest by whole names ("/foo" holds neither "/foobar" nor
// "/fo"); a mount over an earlier one's point hides it and those below it, while the root
// listed after the mounts inside it hides none. Escapes are undone; malformed lines are left out.
TEST(MountInfo, TheMountHoldingAPathIsTheDeepestByNameThatIsNotHidden) {
  const std::vector<TMount> mounts = parseMountInfo(
      "21 22 0:20 / /proc rw - proc proc rw\n"
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "24 22 0:50 / /media/disk rw - fuse.share share rw\n"
      "25 24 0:51 / /media/disk/inner rw - nfs host:/x rw\n"
      "26 22 0:52 / /media/disk rw - fuse.share again rw\n"
      "27 22 0:53 / /srv/a rw - nfs host:/a rw\n"
      "28 27 0:54 / /srv/a/b rw shared:3 master:1 - nfs host:/b rw\n"
      "32 22 0:60 / /media/My\\040Disk\\134x\\09 rw - exfat /dev/sd\\040c1 rw\n"
      "33 22 0:61 / /foobar rw - nfs server:/x rw\n"
      "34 22 0:62 / /foo rw - nfs server:/y rw\n"
      "garbage line\n"
      "\n"
      "40 22 0:70 / /nosource rw - nfs\n"
      "41 22 0:71 / /nodash rw a b c d e\n"
      "42 22 x:1 / /baddevice rw - nfs s rw\n"
      "43 22 0:72 / /last rw - nfs no:/newline rw");
  ASSERT_EQ(mounts.size(), 12u);
  EXPECT_EQ(mounts[7].mountPoint, "/media/My Disk\\x\\09");  // "\09" is no escape
  EXPECT_EQ(mounts[7].source, "/dev/sd c1");
  EXPECT_EQ(mounts[7].fsType, "exfat");
  EXPECT_EQ(mounts[11].mountPoint, "/last");

  const struct {
    const char* path;
    std::optional<std::string> point;  // none: no mount holds it
    std::uint64_t device;
  } cases[] = {
      {"/", "/", makedev(8, 1)},
      {"/home/a.txt", "/", makedev(8, 1)},
      {"/proc/self", "/proc", makedev(0, 20)},
      {"/media/disk", "/media/disk", makedev(0, 52)},
      {"/media/disk/", "/media/disk", makedev(0, 52)},
      {"/media/disk/inner/f", "/media/disk", makedev(0, 52)},
      {"/media/disk2/x", "/", makedev(8, 1)},
      {"/srv/a/b", "/srv/a/b", makedev(0, 54)},
      {"/srv/a/b/c", "/srv/a/b", makedev(0, 54)},
      {"/srv/a/bc", "/srv/a", makedev(0, 53)},
      {"/foo", "/foo", makedev(0, 62)},
      {"/foo/x", "/foo", makedev(0, 62)},
      {"/foobar/x", "/foobar", makedev(0, 61)},
      {"/fo", "/", makedev(8, 1)},
      {"/media/My Disk\\x\\09/d.mp3", "/media/My Disk\\x\\09", makedev(0, 60)},
      {"/media/My Disk/d.mp3", "/", makedev(8, 1)},
      {"/nosource/x", "/", makedev(8, 1)},
      {"/nodash/x", "/", makedev(8, 1)},
      {"/baddevice/x", "/baddevice", 0},
      {"relative/path", std::nullopt, 0},
      {"", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const TMount* mount = mountHolding(mounts, c.path);
    ASSERT_EQ(mount != nullptr, c.point.has_value()) << c.path;
    if (mount == nullptr) continue;
    EXPECT_EQ(mount->mountPoint, *c.point) << c.path;
    EXPECT_EQ(mount->device, c.device) << c.path;
  }
}

} // namespace
} // namespace foliant
