// Which devices answer: a call past its deadline marks its device, its other calls are given
// up while one tries it, and a call that answers in time clears the mark. The device of a
// path before its stat comes from the mount table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/props/TDeviceHealth.h"

namespace foliant {
namespace {

constexpr std::uint64_t device(std::uint64_t major, std::uint64_t minor) { return (major << 32) | minor; }

TEST(DeviceHealth, TheMountHoldingAPathNamesItsDevice) {
  const std::string table =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "30 22 0:52 / /mnt/share rw - fuse.hostile hostile_fs rw\n"
      "31 30 8:17 / /mnt/share/usb rw - vfat /dev/sdb1 rw\n"
      "32 22 0:60 / /media/My\\040Disk rw - exfat /dev/sdc1 rw\n"
      "33 22 0:61 / /mnt/share2 rw - nfs server:/x rw\n"
      "34 22 0:62 / /mnt/share rw - nfs server:/y rw\n";  // mounted over the first
  const struct {
    const char* path;
    std::uint64_t expected;
  } cases[] = {
      {"/home/user/a.mp3", device(8, 1)},
      {"/mnt/share", device(0, 62)},
      {"/mnt/share/photos/a.jpg", device(0, 62)},
      {"/mnt/share/usb/b.jpg", device(8, 17)},
      {"/mnt/share2/c.pdf", device(0, 61)},  // not below /mnt/share
      {"/media/My Disk/d.mp3", device(0, 60)},
      {"relative/path", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TDeviceHealth::deviceOfMount(table, c.path), c.expected) << c.path;
}

TEST(DeviceHealth, ADeviceThatPassedADeadlineIsTriedByOneCallAtATimeUntilOneAnswers) {
  using A = TDeviceHealth::Admission;
  TDeviceHealth health;
  constexpr std::uint64_t share = device(0, 4242), other = device(0, 4243);
  EXPECT_EQ(health.admit(share), A::Go);
  // Two calls stuck: the device's files are given up while either waits.
  health.passedDeadline(share, false);
  health.passedDeadline(share, false);
  EXPECT_FALSE(health.answering(share));
  EXPECT_EQ(health.admit(share), A::GiveUp);
  EXPECT_EQ(health.admit(other), A::Go) << "another device is not held up";
  health.returnedLate(share);
  EXPECT_EQ(health.admit(share), A::GiveUp);
  health.returnedLate(share);
  // Nothing waits: one call tries; the rest are given up meanwhile.
  EXPECT_EQ(health.admit(share), A::Probe);
  EXPECT_EQ(health.admit(share), A::GiveUp);
  // The probe too passes its deadline: it still counts once.
  health.passedDeadline(share, true);
  EXPECT_EQ(health.waiting(share), 1u);
  health.returnedLate(share);
  EXPECT_EQ(health.admit(share), A::Probe);
  health.answered(share);
  EXPECT_TRUE(health.answering(share));
  EXPECT_EQ(health.admit(share), A::Go);
  EXPECT_EQ(health.admit(share), A::Go);
}

TEST(DeviceHealth, APathOnADeviceThatDoesNotAnswerIsKnownBeforeItsStat) {
  using A = TDeviceHealth::Admission;
  TDeviceHealth health;
  // This test's own folder: its mount, as the program would see a share's.
  std::ifstream in("/proc/self/mountinfo");
  const std::string table{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string cwd = std::filesystem::current_path().string();
  const std::uint64_t mounted = TDeviceHealth::deviceOfMount(table, cwd);
  ASSERT_NE(mounted, 0u);
  std::uint64_t found = 0;
  EXPECT_EQ(health.admitPath(cwd + "/a.mp3", found), A::Go);
  ASSERT_TRUE(health.passedDeadlineAt(cwd + "/a.mp3", found));
  EXPECT_EQ(found, mounted);
  std::uint64_t other = 0;
  EXPECT_EQ(health.admitPath(cwd + "/b.mp3", other), A::GiveUp);
  EXPECT_EQ(other, mounted);
  health.returnedLate(mounted);
  EXPECT_EQ(health.admitPath(cwd + "/b.mp3", other), A::Probe);
  health.answered(mounted);
  EXPECT_EQ(health.admitPath(cwd + "/b.mp3", other), A::Go);
}

} // namespace
} // namespace foliant
