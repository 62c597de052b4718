// Property reading on a share that stops answering (tests/tools/hostile-fs, mounted in a
// namespace of its own: the test runs itself there). 200 files whose reads never return, or
// whose every call hangs once the first of them is opened, on a share that honours kills and
// on one that ignores them: all are delivered far sooner than a deadline each (600 s), and
// the helper processes alive at any moment stay within their bound. On a share where a few
// files hang, that is slow, or that dies and comes back, every healthy file keeps its value.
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
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TDeviceHealth.h"
#include "platform/props/TPropertyHelpers.h"
#include "platform/props/TPropertyNotices.h"
#include "platform/props/TPropertyReader.h"
#include "platform/props/samples/SampleFiles.h"
#include "tests/support/EventGuard.h"
#include "tests/support/HostileFs.h"
#include "tests/support/Sanitizers.h"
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
// For the run inside: read the folder again once the share answers (SIGUSR2 to hostile_fs).
constexpr const char* kRescanVariable = "FOLIANT_DEAD_SHARE_RESCAN";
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
  // The user is told which disk left values out, how many and why.
  const std::string share = fs::path(folder).parent_path().string();
  const std::vector<std::string> said = TPropertyNotices::session().said();
  EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& text) {
    return text.find(" on " + share + " were left out: the disk did not answer in time.") != std::string::npos;
  })) << (said.empty() ? "nothing said" : said.back());
}

// Inside the namespace with a verdict asked for: runs `inside` on the folder and writes
// whether it passed; true when this is that run.
bool ranInside(const std::function<void(const std::string&)>& inside) {
  const char* folder = std::getenv(kInsideVariable);
  if (folder == nullptr) return false;
  inside(folder);
  const std::string verdict = std::getenv(kVerdictVariable);
  test::writeFile(verdict + ".part", ::testing::Test::HasFailure() ? "failed" : "passed");
  fs::rename(verdict + ".part", verdict);
  return true;
}

// Runs this test (`filter`) again inside the namespace of a hostile_fs serving `hostile`, on
// its `folder`, and expects its verdict. A file system that ignores kills keeps what is stuck
// in it until it ends: it is ended once the verdict is in.
void expectPassedInside(const test::HostileFs& hostile, const std::string& filter, const std::string& folder,
                        const std::vector<std::string>& options, bool rescan = false) {
  std::vector<std::string> arguments = hostile.arguments("/proc/self/exe", {"--gtest_filter=" + filter});
  // hostile_fs's own /proc/self/exe would be itself: name this program.
  arguments[arguments.size() - 2] = fs::read_symlink("/proc/self/exe").string();
  arguments.insert(arguments.begin(), options.begin(), options.end());
  arguments.insert(arguments.begin(), test::HostileFs::launcher());
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  test::ScopedEnvironment env;
  env.set(kInsideVariable, (hostile.mountPoint / folder).string());
  const fs::path verdict = hostile.source.parent_path() / "verdict";
  env.set(kVerdictVariable, verdict.string());
  if (rescan) env.set(kRescanVariable, "1");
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

TEST(DeadShare, ItsFilesEndSoonWithFewHelpers) {
  if (ranInside(readTheDeadShare)) return;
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
    std::vector<std::string> options;
    if (c.ignoresKills) options.push_back("--ignore-interrupts");
    expectPassedInside(hostile, "DeadShare.ItsFilesEndSoonWithFewHelpers", c.folder, options);
  }
}

// The titles the reader gives the files of `requests` (by entry), every file delivered.
std::vector<std::string> titlesOf(TPropertyReader& reader, const std::vector<TPropertyReader::Request>& requests) {
  const pkey::Keys& K = pkey::keys();
  reader.restart({K.title});
  reader.submit(requests);
  std::vector<std::string> titles(requests.size());
  std::size_t delivered = 0;
  EXPECT_TRUE(test::pollUntil([&] {
    for (const TPropertyReader::Result& r : reader.takeResults()) {
      titles[r.entry] = r.values.value(K.title).displayText();
      ++delivered;
    }
    return delivered >= requests.size();
  }, std::chrono::milliseconds(10)));
  return titles;
}

// Inside the namespace: every file of `folder` whose name starts with "ok-" gets its title;
// with a rescan, after the share came back, on the folder's second reading.
void readTheHealthyFiles(const std::string& folder) {
  std::vector<TPropertyReader::Request> requests;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_directory()) continue;
    requests.push_back({static_cast<std::uint32_t>(requests.size()), entry.path().string()});
  }
  const auto start = std::chrono::steady_clock::now();
  TPropertyReader reader(TPropertyReader::standardProviders(), nullptr);
  std::vector<std::string> titles = titlesOf(reader, requests);
  if (std::getenv(kRescanVariable) != nullptr) {
    ::kill(::getppid(), SIGUSR2);  // hostile_fs: the share answers again
    // What hung in it (killed helpers, stat threads left behind) comes back, as it has by the
    // time the user asks for a Rescan.
    TPropertyFile share;
    ASSERT_TRUE(share.stat(folder));
    EXPECT_TRUE(test::pollUntil([&] { return TDeviceHealth::session().waiting(share.device) == 0; }));
    titles = titlesOf(reader, requests);
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  ::testing::Test::RecordProperty("Seconds", std::to_string(took.count()));
  int kept = 0, healthy = 0;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    if (!fs::path(requests[i].path).filename().string().starts_with("ok-")) continue;
    ++healthy;
    kept += titles[i] == "Song" ? 1 : 0;
    EXPECT_EQ(titles[i], "Song") << requests[i].path;
  }
  std::printf("%d of %d healthy values in %.1f s\n", kept, healthy, took.count());
}

// A file's failure costs that file only; a device is taken for dead only when its calls stop
// answering: files that hang beside healthy ones, a share whose every call is slow but
// answers, a share that dies part-way and comes back before the folder is read again.
TEST(DeadShare, EveryHealthyFileKeepsItsValue) {
  if (ranInside(readTheHealthyFiles)) return;
  const struct {
    const char* name;
    const char* folder;
    int files;
    std::vector<int> hung;    // the files that hang, by number
    const char* hungPrefix;   // their names' start: their reads or their lookups hang
    double callSeconds;       // each call on a slow share
    bool comesBack;
  } cases[] = {
      {"one file's read hangs", "plain", 40, {13}, "block-", 0, false},
      {"five reads hang, spread out", "plain", 40, {3, 11, 19, 27, 35}, "block-", 0, false},
      {"one file's lookups hang once listed", "plain", 40, {13}, "hang-stat-", 0, false},
      {"five files' lookups hang", "plain", 40, {3, 11, 19, 27, 35}, "hang-stat-", 0, false},
      {"slow share, 0.5 s a call", "slow-share", 12, {}, "", 0.5, false},
      {"slow share, 1 s a call", "slow-share", 8, {}, "", 1, false},
      {"slow share, 2 s a call", "slow-share", 4, {}, "", 2, false},
      {"dies after 10 reads, comes back", "comes-back", 40, {}, "", 0, true},
  };
  for (const auto& c : cases) {
    for (const bool ignoresKills : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (ignoresKills ? ", kills ignored" : ", kills honoured"));
      test::TempFolder temp;
      test::HostileFs hostile{temp / "source", temp / "mount"};
      // The give-ups are the program's fixed times, while under the sanitizers the program's
      // own work between the share's calls (a helper's start, the parsing) runs several times
      // slower: the share's calls are as much shorter there, so that each file keeps the same
      // room within its time.
      if (c.callSeconds > 0) hostile.lookupSeconds = c.callSeconds / (test::UnderSanitizers() ? 3 : 1);
      fs::create_directories(hostile.source / c.folder);
      fs::create_directories(hostile.mountPoint);
      for (int i = 0; i < c.files; ++i) {
        const bool hangs = std::find(c.hung.begin(), c.hung.end(), i) != c.hung.end();
        // A hung lookup holds its folder's other lookups up on this file system: each such file
        // lies in a folder of its own.
        const std::string name = hangs ? std::string("held-") + std::to_string(i) + "/" + c.hungPrefix + std::to_string(i) + ".mp3"
                                       : "ok-" + std::to_string(i) + ".mp3";
        fs::create_directories((hostile.source / c.folder / name).parent_path());
        samples::writeMp3((hostile.source / c.folder / name).string(), "Song", 20);
      }
      std::vector<std::string> options = {"--dies-after", "10"};
      if (ignoresKills) options.push_back("--ignore-interrupts");
      expectPassedInside(hostile, "DeadShare.EveryHealthyFileKeepsItsValue", c.folder, options, c.comesBack);
    }
  }
}

} // namespace
} // namespace foliant
