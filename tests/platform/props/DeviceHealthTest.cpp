// Which devices answer: a call past its deadline while no other answers marks its device, its
// other calls are given up until a new listing tries it once, and a call that answers in time
// clears the mark. The device of a path before its stat comes from the mount table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "platform/props/TDeviceHealth.h"

namespace foliant {
namespace {

constexpr std::uint64_t device(std::uint64_t major, std::uint64_t minor) { return (major << 32) | minor; }

// The mount holding a path names its device in TPropertyFile::device's form (which mount holds
// a path is the mount table's own question, with its cases in the platform's tests).
TEST(DeviceHealth, TheMountHoldingAPathNamesItsDevice) {
  const std::string table =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "30 22 0:52 / /mnt/share rw - fuse.hostile hostile_fs rw\n"
      "31 30 259:65539 / /mnt/share/usb rw - vfat /dev/sdb1 rw\n";
  const struct {
    const char* path;
    std::uint64_t expected;
  } cases[] = {
      {"/home/user/a.mp3", device(8, 1)},
      {"/mnt/share/photos/a.jpg", device(0, 52)},
      {"/mnt/share/usb/b.jpg", device(259, 65539)},
      {"relative/path", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TDeviceHealth::deviceOfMount(table, c.path), c.expected) << c.path;
}

using A = TDeviceHealth::Admission;
using V = TDeviceHealth::Verdict;
using Clock = TDeviceHealth::Clock;
constexpr std::uint64_t kShare = device(0, 4242), kOther = device(0, 4243);

// Due far off: a test of admission, not of time.
Clock::time_point farOff() { return Clock::now() + std::chrono::hours(1); }

TEST(DeviceHealth, ADeviceIsTakenForDeadOnlyWhenItsCallsStopAnswering) {
  TDeviceHealth health;
  EXPECT_EQ(health.admit(kShare, farOff()), A::Go);
  // One file's read hangs while the others answer: the file is slow, not the device.
  const auto stuckBegan = Clock::now();
  health.answered(kShare);
  health.passedDeadline(kShare, stuckBegan);
  EXPECT_TRUE(health.answering(kShare));
  EXPECT_EQ(health.admit(kShare, farOff()), A::Go);
  EXPECT_EQ(health.waiting(kShare), 1u);
  // A call begun after the last answer hangs too: nothing answers any more.
  health.passedDeadline(kShare, Clock::now());
  EXPECT_FALSE(health.answering(kShare));
  EXPECT_EQ(health.admit(kShare, farOff()), A::GiveUp);
  EXPECT_EQ(health.admit(kOther, farOff()), A::Go) << "another device is not held up";
  // Any call that answers in time clears it at once.
  health.answered(kShare);
  EXPECT_EQ(health.admit(kShare, farOff()), A::Go);
  EXPECT_EQ(health.waiting(kShare), 2u) << "what still hangs is not forgotten";
}

// Calls hang, one answers meanwhile, more hang: the count of calls waiting stays exact
// through it all, and no probe goes while one of them still waits.
TEST(DeviceHealth, TheCountOfWaitingCallsIsExactAndNoProbeGoesWhileOneWaits) {
  TDeviceHealth health;
  for (int i = 0; i < 3; ++i) health.passedDeadline(kShare, Clock::now());
  health.answered(kShare);
  EXPECT_TRUE(health.answering(kShare));
  health.passedDeadline(kShare, Clock::now());
  EXPECT_FALSE(health.answering(kShare));
  EXPECT_EQ(health.waiting(kShare), 4u);
  health.tryAgain();
  for (unsigned left = 3; left > 0; --left) {
    health.returnedLate(kShare);
    EXPECT_EQ(health.waiting(kShare), left);
    EXPECT_EQ(health.admit(kShare, farOff()), A::GiveUp) << left << " calls still hang";
  }
  health.returnedLate(kShare);
  EXPECT_EQ(health.admit(kShare, farOff()), A::Probe);
  // Threads that hang and come back at once, beside one that answers: none is lost.
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&health, t] {
      for (int i = 0; i < 500; ++i) {
        health.passedDeadline(kShare, Clock::now());
        if (t == 0) health.answered(kShare);
        health.returnedLate(kShare);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(health.waiting(kShare), 0u);
}

// A device that stopped answering costs its files nothing until a new listing; then one
// call tries it, and the files that come meanwhile wait for its verdict, at most half its time.
TEST(DeviceHealth, ANewListingTriesADeadDeviceOnceAndItsFilesWaitForTheVerdict) {
  TDeviceHealth health;
  health.passedDeadline(kShare, Clock::now());
  health.returnedLate(kShare);  // killed and gone
  EXPECT_EQ(health.admit(kShare, farOff()), A::GiveUp) << "no chain of probes within a listing";
  const struct {
    const char* name;
    V verdict;
    A waiter;   // what a file that waited for the verdict gets
    A after;    // and the next file
  } cases[] = {
      {"the share came back", V::Answered, A::Go, A::Go},
      {"it is still dead", V::Failed, A::GiveUp, A::GiveUp},
      {"the probe was read elsewhere", V::None, A::Probe, A::GiveUp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (health.answering(kShare)) {
      health.passedDeadline(kShare, Clock::now());
      health.returnedLate(kShare);
    }
    health.tryAgain();
    Clock::time_point probeUntil{};
    const auto until = farOff();
    ASSERT_EQ(health.admit(kShare, until, &probeUntil), A::Probe);
    EXPECT_LE(probeUntil, Clock::now() + (until - Clock::now()) / 2 + std::chrono::seconds(1));
    std::promise<A> waited;
    std::thread waiter([&] { waited.set_value(health.admit(kShare, farOff())); });
    auto result = waited.get_future();
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "it waits";
    health.probeEnded(kShare, c.verdict);
    EXPECT_EQ(result.get(), c.waiter);
    waiter.join();
    if (c.waiter == A::Probe) health.probeEnded(kShare, V::Failed);
    EXPECT_EQ(health.admit(kShare, farOff()), c.after);
  }
  // A probe that does not answer within its time: the files that waited are given up then.
  health.tryAgain();
  ASSERT_EQ(health.admit(kShare, Clock::now() + std::chrono::milliseconds(200)), A::Probe);
  EXPECT_EQ(health.admit(kShare, farOff()), A::GiveUp);
}

TEST(DeviceHealth, APathOnADeviceThatDoesNotAnswerIsKnownBeforeItsStat) {
  TDeviceHealth health;
  // This test's own folder: its mount, as the program would see a share's.
  std::ifstream in("/proc/self/mountinfo");
  const std::string table{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string cwd = std::filesystem::current_path().string();
  const std::uint64_t mounted = TDeviceHealth::deviceOfMount(table, cwd);
  ASSERT_NE(mounted, 0u);
  std::uint64_t found = 0;
  EXPECT_EQ(health.admitPath(cwd + "/a.mp3", found, farOff()), A::Go);
  ASSERT_TRUE(health.passedDeadlineAt(cwd + "/a.mp3", Clock::now(), found));
  EXPECT_EQ(found, mounted);
  std::uint64_t other = 0;
  EXPECT_EQ(health.admitPath(cwd + "/b.mp3", other, farOff()), A::GiveUp);
  EXPECT_EQ(other, mounted);
  health.returnedLate(mounted);
  health.tryAgain();
  EXPECT_EQ(health.admitPath(cwd + "/b.mp3", other, farOff()), A::Probe);
  health.probeEnded(mounted, V::Answered);
  EXPECT_EQ(health.admitPath(cwd + "/b.mp3", other, farOff()), A::Go);
}

} // namespace
} // namespace foliant
