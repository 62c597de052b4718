// Questions to the file system asked from a thread that must not wait on it: answered when
// the calls return, given up when one hangs, and the workers left behind bounded.
#include "platform/fs/FileSystemAsk.h"
#include "tests/support/EventGuard.h"
#include "tests/support/Gate.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace foliant {
namespace {

using namespace std::chrono_literals;
constexpr auto kLimit = 200ms;

TEST(FileSystemAsk, AnswersAQuestionThatReturnsOrThrows) {
  test::TempFolder temp;
  const TAnswer<int> answer = askFileSystemAbout(temp.path().string(), [] { return 42; }, kLimit);
  ASSERT_TRUE(answer.known());
  EXPECT_EQ(*answer, 42);
  EXPECT_THROW(
      (void)askFileSystemAbout(temp.path().string(), []() -> int { throw std::runtime_error("unreadable"); }, kLimit),
      std::runtime_error);
}

// A worker stuck in a call is given up at the limit and left behind; once its call
// returns, it ends without touching the asker's answer.
TEST(FileSystemAsk, GivesUpAHungCallAndLeavesItsWorkerBehind) {
  test::TempFolder temp;
  auto gate = std::make_shared<test::Gate>();
  auto returned = std::make_shared<std::atomic<bool>>(false);
  const auto asked = std::chrono::steady_clock::now();
  const TAnswer<int> answer = askFileSystemAbout(
      temp.path().string(),
      [gate, returned] {
        gate->wait();
        *returned = true;
        return 1;
      },
      kLimit);
  EXPECT_FALSE(answer.known());
  EXPECT_GE(std::chrono::steady_clock::now() - asked, kLimit);
  gate->open();
  EXPECT_TRUE(test::pollUntil([&] { return returned->load(); }, 1ms));
}

// Many short calls that add up past the limit are no hung call: each is judged alone.
TEST(FileSystemAsk, JudgesEachMarkedCallOnItsOwn) {
  test::TempFolder temp;
  const TAnswer<int> calls = askFileSystemAboutWatched<int>(
      temp.path().string(),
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
  ASSERT_TRUE(calls.known());
  EXPECT_EQ(*calls, 8);
}

// With the bound of workers stuck, a further question is given up at once, unasked; one
// worker back frees a place.
TEST(FileSystemAsk, BoundsTheWorkersLeftBehind) {
  test::TempFolder temp;
  const std::string folder = temp.path().string();
  auto gate = std::make_shared<test::Gate>();
  auto stuck = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < kMaxAsksLeftBehind; ++i) {
    EXPECT_FALSE(askFileSystemAbout(
                     folder,
                     [gate, stuck] {
                       ++*stuck;
                       gate->wait();
                       --*stuck;
                       return 0;
                     },
                     kLimit)
                     .known());
  }
  bool asked = false;
  EXPECT_FALSE(askFileSystemAbout(folder, [&asked] { return asked = true; }, kLimit).known());
  EXPECT_FALSE(asked);
  gate->open();
  ASSERT_TRUE(test::pollUntil([&] { return stuck->load() == 0; }, 1ms));
  // The last of them counts itself out just after its call.
  EXPECT_TRUE(test::pollUntil(
      [&] {
        const TAnswer<bool> answer = askFileSystemAbout(folder, [] { return true; }, kLimit);
        return answer.known() && *answer;
      },
      1ms));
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

// The path a question's calls reach, its folders' links followed as the kernel follows them
// (and its last name's where the call follows it); a loop or a missing name stops the way
// where the kernel's call fails, answered rather than hung.
TEST(FileSystemAsk, ReachesThePathTheLinksOnItsWayLeadTo) {
  namespace fs = std::filesystem;
  test::TempFolder temp;
  const std::string t = fs::canonical(temp.path()).string();
  test::writeFile(t + "/real/sub/f.txt", "x");
  fs::create_directory_symlink(t + "/real", t + "/abs");
  fs::create_directory_symlink("real", t + "/rel");
  fs::create_directory_symlink("rel", t + "/chain");
  fs::create_directories(t + "/deep");
  fs::create_directory_symlink("../real/", t + "/deep/up");
  fs::create_directory_symlink(t + "/real/sub", t + "/into-sub");
  fs::create_symlink("real/sub/f.txt", t + "/last");
  fs::create_directory_symlink("loop-b", t + "/loop-a");
  fs::create_directory_symlink("loop-a", t + "/loop-b");
  fs::create_directory_symlink("gone", t + "/dangling");
  const struct {
    std::string path;
    TLastLink last;
    std::string reached;
  } cases[] = {
      {"/real/sub/f.txt", TLastLink::Kept, "/real/sub/f.txt"},
      {"/abs/sub/f.txt", TLastLink::Kept, "/real/sub/f.txt"},
      {"/rel/sub/f.txt", TLastLink::Kept, "/real/sub/f.txt"},
      {"/chain/sub", TLastLink::Followed, "/real/sub"},
      {"/deep/up/sub/./f.txt", TLastLink::Kept, "/real/sub/f.txt"},
      {"/into-sub/../sub/f.txt", TLastLink::Kept, "/real/sub/f.txt"},  // ".." from where the link led
      {"/last", TLastLink::Kept, "/last"},
      {"/last", TLastLink::Followed, "/real/sub/f.txt"},
      {"/chain/", TLastLink::Kept, "/real"},  // a trailing slash follows it
      {"/dangling/f.txt", TLastLink::Kept, "/gone/f.txt"},
      {"/real/missing/f.txt", TLastLink::Followed, "/real/missing/f.txt"},
  };
  for (const auto& c : cases) {
    TCallWatch watch;
    const std::optional<TPathReached> reached = beginsReaching(watch, t + c.path, c.last);
    ASSERT_TRUE(reached) << c.path;
    EXPECT_EQ(reached->path, t + c.reached) << c.path;
    EXPECT_TRUE(watch.hungAt(kLimit)) << c.path << ": the call about it is under way";
  }
  // The tree's links, looked up from a folder already reached.
  TCallWatch watch;
  EXPECT_EQ(beginsReaching(watch, "up", TLastLink::Followed, t + "/deep")->path, t + "/real");
  // A loop is followed to the kernel's bound of links, then left to the call, which fails.
  const std::optional<TPathReached> loop = beginsReaching(watch, t + "/loop-a/f.txt", TLastLink::Kept);
  ASSERT_TRUE(loop);
  EXPECT_TRUE(loop->path.ends_with("/f.txt")) << loop->path;
  const std::string looped = t + "/loop-a/f.txt";
  const TAnswer<int> error = askFileSystemAbout(
      looped,
      [&looped] {
        struct stat info {};
        return ::stat(looped.c_str(), &info) == 0 ? 0 : errno;
      },
      kLimit);
  ASSERT_TRUE(error.known());
  EXPECT_EQ(*error, ELOOP);
}

} // namespace
} // namespace foliant
