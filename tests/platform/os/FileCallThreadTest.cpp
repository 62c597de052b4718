#include "platform/os/FileCallThread.h"
#include "tests/support/EventGuard.h"
#include "tests/support/Gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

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
    FileCallThread calls(&stop);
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
  FileCallThread calls(&stop);
  EXPECT_THROW(calls.run([] { throw std::runtime_error("no space left"); }), std::runtime_error);
  stop = true;
  bool made = false;
  EXPECT_THROW(calls.run([&] { made = true; }), FileCallsStopped);
  EXPECT_FALSE(made);

  FileCallThread inPlace(nullptr);
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id madeOn;
  inPlace.run([&] { madeOn = std::this_thread::get_id(); });
  EXPECT_EQ(madeOn, caller);
}

} // namespace
