// Property reading on a share that stops answering (tests/tools/hostile-fs, mounted in a
// namespace of its own: the test runs itself there). 200 files whose reads never return, or
// whose every call hangs once the first of them is opened, on a share that honours kills and
// on one that ignores them: all are delivered far sooner than a deadline each (600 s), and
// the helper processes alive at any moment stay within their bound.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TPropertyHelpers.h"
#include "platform/props/TPropertyReader.h"
#include "platform/props/samples/SampleFiles.h"
#include "tests/support/EventGuard.h"
#include "tests/support/HostileFs.h"
#include "tests/support/TestFolders.h"

extern char** environ;

namespace foliant {
namespace {

namespace fs = std::filesystem;

// Set in the run inside the namespace: the folder of hostile files to read, and the file it
// writes its verdict to. (A thread stuck in a share that ignores kills keeps a process from
// ending until the share answers: the run outside ends the share once the verdict is in.)
constexpr const char* kInsideVariable = "FOLIANT_DEAD_SHARE_FOLDER";
constexpr const char* kVerdictVariable = "FOLIANT_DEAD_SHARE_VERDICT";
constexpr int kFiles = 200;
// Each file's deadline is 3 s; with every file costing its own, 200 took minutes.
constexpr auto kBound = std::chrono::seconds(45);

// This process's children that are property helpers, zombies included.
unsigned helpersAlive() {
  unsigned count = 0;
  const std::string self = std::to_string(::getpid());
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return 0;
  while (const dirent* entry = ::readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::ifstream statFile(std::string("/proc/") + entry->d_name + "/stat");
    std::string stat;
    std::getline(statFile, stat);
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string name = stat.substr(open + 1, close - open - 1);
    std::istringstream rest(stat.substr(close + 2));
    std::string state, parent;
    rest >> state >> parent;
    if (parent == self && std::string(TPropertyHelpers::kProgramName).starts_with(name)) ++count;
  }
  ::closedir(proc);
  return count;
}

// Inside the namespace: reads every file of `folder` as the window does, watching the helpers.
void readTheDeadShare(const std::string& folder) {
  const pkey::Keys& K = pkey::keys();
  std::vector<TPropertyReader::Request> requests;
  for (const auto& entry : fs::directory_iterator(folder)) {
    requests.push_back({static_cast<std::uint32_t>(requests.size()), entry.path().string()});
  }
  ASSERT_EQ(requests.size(), static_cast<std::size_t>(kFiles));
  std::atomic<bool> done{false};
  std::atomic<unsigned> mostAlive{0};
  std::thread sampler([&] {
    while (!done) {
      mostAlive = std::max(mostAlive.load(), helpersAlive());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const auto start = std::chrono::steady_clock::now();
  {
    TPropertyReader reader(TPropertyReader::standardProviders(), nullptr);
    reader.restart({K.title, K.artist, K.dimensions, K.pageCount});
    reader.submit(std::move(requests));
    std::size_t delivered = 0;
    EXPECT_TRUE(test::pollUntil([&] {
      delivered += reader.takeResults().size();
      return delivered >= static_cast<std::size_t>(kFiles);
    }, std::chrono::milliseconds(10)));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    ::testing::Test::RecordProperty("Seconds", std::to_string(took.count()));
    EXPECT_LT(took, kBound) << delivered << " of " << kFiles << " files delivered";
  }
  done = true;
  sampler.join();
  ::testing::Test::RecordProperty("MostHelpersAlive", std::to_string(mostAlive.load()));
  EXPECT_LE(mostAlive.load(), TPropertyHelpers::kMaxAlive);
}

TEST(DeadShare, ItsFilesEndSoonWithFewHelpers) {
  if (const char* folder = std::getenv(kInsideVariable)) {
    readTheDeadShare(folder);
    const std::string verdict = std::getenv(kVerdictVariable);
    test::writeFile(verdict + ".part", HasFailure() ? "failed" : "passed");
    fs::rename(verdict + ".part", verdict);
    return;
  }
  const struct {
    const char* name;
    const char* folder;  // its kind, as hostile_fs knows it
    const char* prefix;  // of the files' names
    bool ignoresKills;
  } cases[] = {
      {"reads block", "files", "block-", false},
      {"reads block, kills ignored", "files", "block-", true},
      {"every call hangs", "dies-on-open", "", false},
      {"every call hangs, kills ignored", "dies-on-open", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder temp;
    test::HostileFs hostile{temp / "source", temp / "mount"};
    fs::create_directories(hostile.source / c.folder);
    fs::create_directories(hostile.mountPoint);
    for (int i = 0; i < kFiles; ++i) {
      samples::writeMp3((hostile.source / c.folder / (c.prefix + std::to_string(i) + ".mp3")).string(), "Song", 20);
    }
    std::vector<std::string> arguments = hostile.arguments(
        "/proc/self/exe", {"--gtest_filter=DeadShare.ItsFilesEndSoonWithFewHelpers"});
    // hostile_fs's own /proc/self/exe would be itself: name this program.
    arguments[arguments.size() - 2] = fs::read_symlink("/proc/self/exe").string();
    if (c.ignoresKills) arguments.insert(arguments.begin(), "--ignore-interrupts");
    arguments.insert(arguments.begin(), test::HostileFs::launcher());
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    test::ScopedEnvironment env;
    env.set(kInsideVariable, (hostile.mountPoint / c.folder).string());
    const fs::path verdict = temp / "verdict";
    env.set(kVerdictVariable, verdict.string());
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    const bool ended = test::pollUntil([&] {
      return fs::exists(verdict) || ::waitpid(pid, &status, WNOHANG) == pid;
    }, std::chrono::milliseconds(20));
    ::kill(pid, SIGKILL);  // hostile_fs: the share ends, and what was stuck in it
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(ended);
    EXPECT_EQ(test::readFile(verdict), "passed") << "the run inside failed (its output above)";
  }
}

} // namespace
} // namespace foliant
