// Asks the file system through its gate about a share that stops answering and about the
// local disk beside it: run by the tests inside the mount namespace of tests/tools/hostile-fs.
//
//   fs_gate_probe STUCK HEALTHY_FILE DEAD_FOLDERS HEALTHY_FOLDERS
//
// STUCK is a path inside a hung-until-back folder (its lookups hang until the share answers
// again). Asks about it ten times, then about HEALTHY_FILE (on another device); sizes the
// folders in DEAD_FOLDERS (which hang) and then those in HEALTHY_FOLDERS; then has the
// share answer again (SIGUSR2 to hostile_fs, its parent) and asks about STUCK until it is
// known. Prints "LABEL: VALUES" lines; exits 3 when an awaited event did not come.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fs/FileSystemAsk.h"
#include "platform/fs/TFolderSizer.h"
#include "tests/support/EventGuard.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
// Short, so the probe is quick; the gate judges every call against it alike.
constexpr auto kLimit = 300ms;

long msSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

foliant::TAnswer<bool> isFile(const std::string& path) {
  return foliant::askFileSystemAbout(
      path,
      [path] {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
      },
      kLimit);
}

std::vector<std::string> foldersIn(const std::string& parent) {
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(parent)) folders.push_back(entry.path().string());
  std::sort(folders.begin(), folders.end());
  return folders;
}

// Sizes DEAD_FOLDERS' folders, then HEALTHY_FOLDERS': prints each healthy one's size.
bool sizeFolders(const std::string& deadParent, const std::string& healthyParent) {
  std::mutex mutex;
  std::condition_variable sized;
  std::map<std::uint64_t, std::int64_t> sizes;
  const std::vector<std::string> healthy = foldersIn(healthyParent);
  // The sizer's own count, so that the questions above do not already hold the dead device.
  foliant::TFolderSizer sizer(
      [&](std::uint64_t, std::uint64_t key, std::int64_t bytes) {
        const std::lock_guard lock(mutex);
        sizes[key] = bytes;
        sized.notify_all();
      },
      2, {}, kLimit, std::make_shared<foliant::THungCalls>());
  const auto start = Clock::now();
  std::uint64_t key = 0;
  for (const std::string& folder : foldersIn(deadParent)) sizer.request(folder, ++key);
  const std::uint64_t firstHealthy = key + 1;
  for (const std::string& folder : healthy) sizer.request(folder, ++key);
  std::unique_lock lock(mutex);
  const bool all = sized.wait_for(lock, foliant::test::kEventGuard, [&] {
    return std::count_if(sizes.begin(), sizes.end(), [&](const auto& size) { return size.first >= firstHealthy; }) ==
           static_cast<long>(healthy.size());
  });
  std::printf("sizes: %zu of %zu in %ld ms\n", sizes.size(), healthy.size(), msSince(start));
  for (const auto& [number, bytes] : sizes)
    std::printf("size %s: %lld\n", std::filesystem::path(healthy.at(number - firstHealthy)).filename().c_str(),
                static_cast<long long>(bytes));
  return all;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string stuck = argv[1];
  const std::string healthyFile = argv[2];

  int notKnown = 0;
  int unasked = 0;
  for (int i = 0; i < 10; ++i) {
    const auto asked = Clock::now();
    if (!isFile(stuck).known()) ++notKnown;
    if (Clock::now() - asked < kLimit / 2) ++unasked;
  }
  std::printf("stuck: %d not known, %d unasked\n", notKnown, unasked);

  const auto asked = Clock::now();
  const foliant::TAnswer<bool> local = isFile(healthyFile);
  std::printf("healthy: %s in %ld ms\n", local.known() ? (*local ? "file" : "no file") : "not known", msSince(asked));
  std::fflush(stdout);

  if (!sizeFolders(argv[3], argv[4])) return 3;
  std::fflush(stdout);

  // The share answers again: its stuck calls return and it is asked again.
  ::kill(::getppid(), SIGUSR2);
  const auto back = Clock::now();
  bool known = false;
  if (!foliant::test::pollUntil([&] { return known = isFile(stuck).known(); }, 5ms)) return 3;
  std::printf("stuck again: %s in %ld ms\n", known ? "known" : "not known", msSince(back));
  return 0;
}
