// Questions to the file system asked from a thread that must not wait on it: answered when
// the calls return, given up when one hangs, and the workers left behind bounded.
#include "platform/fs/FileSystemAsk.h"
#include "tests/support/EventGuard.h"
#include "tests/support/Gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace foliant {
namespace {

using namespace std::chrono_literals;
constexpr auto kLimit = 200ms;

TEST(FileSystemAsk, AnswersAQuestionThatReturnsOrThrows) {
  EXPECT_EQ(askFileSystem([] { return 42; }, kLimit), 42);
  EXPECT_THROW(askFileSystem([]() -> int { throw std::runtime_error("unreadable"); }, kLimit), std::runtime_error);
}

// A worker stuck in a call is given up at the limit and left behind; once its call
// returns, it ends without touching the asker's answer.
TEST(FileSystemAsk, GivesUpAHungCallAndLeavesItsWorkerBehind) {
  auto gate = std::make_shared<test::Gate>();
  auto returned = std::make_shared<std::atomic<bool>>(false);
  const auto asked = std::chrono::steady_clock::now();
  const std::optional<int> answer = askFileSystem(
      [gate, returned] {
        gate->wait();
        *returned = true;
        return 1;
      },
      kLimit);
  EXPECT_FALSE(answer);
  EXPECT_GE(std::chrono::steady_clock::now() - asked, kLimit);
  gate->open();
  EXPECT_TRUE(test::pollUntil([&] { return returned->load(); }, 1ms));
}

// Many short calls that add up past the limit are no hung call: each is judged alone.
TEST(FileSystemAsk, JudgesEachMarkedCallOnItsOwn) {
  const std::optional<int> calls = askFileSystemWatched<int>(
      [](TCallWatch& watch) {
        int done = 0;
        for (; done < 8; ++done) {
          watch.begins();
          std::this_thread::sleep_for(kLimit / 4);
        }
        watch.ends();
        return done;
      },
      kLimit);
  EXPECT_EQ(calls, 8);
}

// With the bound of workers stuck, a further question is given up at once, unasked; one
// worker back frees a place.
TEST(FileSystemAsk, BoundsTheWorkersLeftBehind) {
  auto gate = std::make_shared<test::Gate>();
  auto stuck = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < kMaxAsksLeftBehind; ++i) {
    EXPECT_FALSE(askFileSystem(
        [gate, stuck] {
          ++*stuck;
          gate->wait();
          --*stuck;
          return 0;
        },
        kLimit));
  }
  bool asked = false;
  EXPECT_FALSE(askFileSystem([&asked] { return asked = true; }, kLimit));
  EXPECT_FALSE(asked);
  gate->open();
  ASSERT_TRUE(test::pollUntil([&] { return stuck->load() == 0; }, 1ms));
  // The last of them counts itself out just after its call.
  EXPECT_TRUE(test::pollUntil([&] { return askFileSystem([] { return true; }, kLimit).value_or(false); }, 1ms));
}

// The bound is per device: with one device holding it, its questions are not known at once,
// unasked, while another device is asked and answers; the device is asked again once one of
// its stuck calls returns.
TEST(FileSystemAsk, BoundsTheWorkersLeftBehindPerDevice) {
  auto hung = std::make_shared<THungCalls>();
  const THungCalls::Place dead{1, {}};
  const THungCalls::Place healthy{2, {}};
  auto gate = std::make_shared<test::Gate>();
  const auto stuckQuestion = [gate](TCallWatch&) {
    gate->wait();
    return 0;
  };
  for (unsigned i = 0; i < hung->bound(); ++i)
    EXPECT_FALSE(askFileSystemAtWatched<int>(dead, stuckQuestion, kLimit, hung).known());
  EXPECT_EQ(hung->hungAt(dead), hung->bound());
  bool asked = false;
  const auto question = [&asked](TCallWatch&) { return asked = true; };
  EXPECT_FALSE(askFileSystemAtWatched<bool>(dead, question, kLimit, hung).known());
  EXPECT_FALSE(asked);
  const TAnswer<bool> answer = askFileSystemAtWatched<bool>(healthy, question, kLimit, hung);
  ASSERT_TRUE(answer.known());
  EXPECT_TRUE(*answer);
  gate->open();
  ASSERT_TRUE(test::pollUntil([&] { return hung->hungAt(dead) == 0; }, 1ms));
  asked = false;
  EXPECT_TRUE(askFileSystemAtWatched<bool>(dead, question, kLimit, hung).known());
  EXPECT_TRUE(asked);
}

} // namespace
} // namespace foliant
