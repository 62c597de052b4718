#include "platform/os/FileCallThread.h"
#include "platform/os/MountInfo.h"
#include "tests/support/EventGuard.h"
#include "tests/support/Gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using foliant::FileCallsRefused;
using foliant::FileCallsStopped;
using foliant::FileCallThread;

namespace {

// A call that does not return (a share that stopped answering) is given up at the stop:
// the wait ends while the call still hangs, later calls are refused, and the clean-up runs
// behind the hung call once it returns, on its thread.
TEST(FileCallThreadTest, AStopEndsTheWaitForAHungCallAndTheCleanUpRunsWhenItReturns) {
  std::atomic<bool> stop{false};
  auto share = std::make_shared<foliant::test::Gate>();
  auto cleanedUp = std::make_shared<std::atomic<bool>>(false);
  {
    FileCallThread calls(&stop, "disk of the test");
    calls.run([] {}); // an answering call is waited for as usual
    std::thread user([&] {
      ASSERT_TRUE(share->waitUntilReached());
      stop = true;
    });
    EXPECT_THROW(calls.run([share] { share->wait(); }), FileCallsStopped);
    user.join();
    EXPECT_FALSE(share->isOpen()) << "the wait lasted as long as the call";
    bool ranAfterTheStop = false;
    EXPECT_THROW(calls.run([&] { ranAfterTheStop = true; }), FileCallsStopped);
    EXPECT_FALSE(ranAfterTheStop);
    calls.finish([cleanedUp] { *cleanedUp = true; });
    EXPECT_FALSE(*cleanedUp) << "the clean-up waits behind the hung call";
  }
  share->open();
  EXPECT_TRUE(foliant::test::pollUntil([&] { return cleanedUp->load(); }));
}

// A failure of a call reaches the caller as it is; without a stop the calls are made in
// place, and a stop asked for before a call keeps it from being made.
TEST(FileCallThreadTest, FailuresPassAndAStopAskedForFirstMakesNoCall) {
  std::atomic<bool> stop{false};
  FileCallThread calls(&stop, "disk of the test");
  EXPECT_THROW(calls.run([] { throw std::runtime_error("no space left"); }), std::runtime_error);
  stop = true;
  bool made = false;
  EXPECT_THROW(calls.run([&] { made = true; }), FileCallsStopped);
  EXPECT_FALSE(made);

  FileCallThread inPlace(nullptr, "");
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id madeOn;
  inPlace.run([&] { madeOn = std::this_thread::get_id(); });
  EXPECT_EQ(madeOn, caller);
}

// Calls given up are bounded per disk: once as many hang on one disk as the bound allows, a
// new save there makes no call and is refused, while saves on another disk go on; when one
// hung call returns, its place is free for the next save.
TEST(FileCallThreadTest, CallsLeftBehindAreBoundedPerDiskAndTheirPlaceFreesWhenOneReturns) {
  const std::string dead = "dead share of the bound test";
  std::vector<std::shared_ptr<foliant::test::Gate>> hungCalls;
  std::vector<std::shared_ptr<std::atomic<bool>>> stops; // outlive the waits, as a work's stop does
  for (unsigned save = 0; save < foliant::kLeftBehindPerDisk; ++save) {
    auto share = hungCalls.emplace_back(std::make_shared<foliant::test::Gate>());
    auto stop = stops.emplace_back(std::make_shared<std::atomic<bool>>(false));
    FileCallThread calls(stop.get(), dead);
    std::thread user([&] {
      ASSERT_TRUE(share->waitUntilReached());
      *stop = true;
    });
    EXPECT_THROW(calls.run([share] { share->wait(); }), FileCallsStopped);
    user.join();
  }

  std::atomic<bool> stop{false};
  bool made = false;
  {
    FileCallThread refused(&stop, dead);
    EXPECT_THROW(refused.run([&] { made = true; }), FileCallsRefused);
    EXPECT_THROW(refused.run([&] { made = true; }), FileCallsRefused);
    refused.finish([&] { made = true; });
  }
  {
    FileCallThread onlyACleanUp(&stop, dead);
    onlyACleanUp.finish([&] { made = true; });
  }
  EXPECT_FALSE(made) << "a refused save touches the disk that does not answer";
  FileCallThread elsewhere(&stop, "a disk that answers");
  elsewhere.run([&] { made = true; });
  EXPECT_TRUE(made);

  for (const auto& share : hungCalls)
    share->open(); // every hung call returns, and its thread ends
  EXPECT_TRUE(foliant::test::pollUntil([&] {
    try {
      FileCallThread again(&stop, dead);
      again.run([] {});
      return true;
    } catch (const FileCallsRefused&) {
      return false;
    }
  }));
}

// The disk of a path is the mount holding it by name: a folder below a mount point is on
// that mount's device, whether the path is absolute, relative or names parts that do not
// exist.
TEST(FileCallThreadTest, TheDiskOfAPathIsTheMountHoldingItByName) {
  const std::string root = foliant::diskHolding("/");
  const std::string proc = foliant::diskHolding("/proc/self/status");
  ASSERT_FALSE(root.empty());
  ASSERT_FALSE(proc.empty());
  EXPECT_NE(root, proc);
  EXPECT_EQ(foliant::diskHolding("/proc/no/such/thing"), proc);
  EXPECT_EQ(foliant::diskHolding("/procfs-lookalike"), foliant::diskHolding("/"));
  EXPECT_EQ(foliant::diskHolding("/proc/../proc/1"), proc);
}

} // namespace
