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
//
//   fs_gate_probe --links LINKS SHARE HEALTHY_FOLDER HEALTHY_FILE
//
// Has the folder tree read LINKS (a local folder of links into SHARE's hung-until-back folder)
// ten times and LINKS/to-share-0 once, then asks about HEALTHY_FOLDER's subfolders and
// HEALTHY_FILE; then has the
// share answer again and waits until none of its calls is counted as hung.
//
//   fs_gate_probe --through LOCAL SHARE HEALTHY_FOLDER HEALTHY_FILE
//
// LOCAL holds `link` (into SHARE's hung-until-back folder), `chain` (a link to `link`),
// `relative` (a relative link to the same folder) and `loop-a`/`loop-b` (links to each
// other). Asks about a file under LOCAL/link/sub-I nine times, then about HEALTHY_FOLDER's
// subfolders and HEALTHY_FILE, then through `chain`, `relative` and the loop; sizes the
// folders under LOCAL/link and HEALTHY_FOLDER/inner; then has the share answer again and asks
// through `chain` and `relative` once more.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/listing/TFolderTreeModel.h"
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

// Sizes the `dead` folders, then the `healthy` ones: prints each healthy one's size. The
// sizer counts its hung calls in `hung`.
bool sizeFolders(const std::vector<std::string>& dead, const std::vector<std::string>& healthy,
                 const std::shared_ptr<foliant::THungCalls>& hung) {
  std::mutex mutex;
  std::condition_variable sized;
  std::map<std::uint64_t, std::int64_t> sizes;
  foliant::TFolderSizer sizer(
      [&](std::uint64_t, std::uint64_t key, std::int64_t bytes) {
        const std::lock_guard lock(mutex);
        sizes[key] = bytes;
        sized.notify_all();
      },
      2, {}, kLimit, hung);
  const auto start = Clock::now();
  std::uint64_t key = 0;
  for (const std::string& folder : dead) sizer.request(folder, ++key);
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

// Links are looked up at their targets' device: the share they lead into is asked up to its
// bound and no further, and the local disk holding them still answers.
int readLinks(const std::string& links, const std::string& share, const std::string& healthyFolder,
              const std::string& healthyFile) {
  using foliant::TFolderTreeModel;
  // A share asked past its bound would hold more than eight hung calls.
  int known = 0;
  std::size_t found = 0;
  for (int i = 0; i < 10; ++i) {
    const auto read = TFolderTreeModel::readSubfolders(links, false, kLimit);
    if (read.known()) ++known, found += read->size();
  }
  std::printf("links: %d known, %zu found\n", known, found);
  // Through one of the links (a favourite, a row clicked): asked at the share, which holds its bound.
  const std::string link = links + "/to-share-0";
  const bool folderKnown = TFolderTreeModel::readSubfolders(link, false, kLimit).known();
  const bool fileKnown =
      foliant::askFileSystemFollowing(link, [&link] { return ::access(link.c_str(), F_OK) == 0; }, kLimit).known();
  std::printf("through a link: folder %s, question %s\n", folderKnown ? "known" : "not known",
              fileKnown ? "known" : "not known");
  const auto hung = foliant::THungCalls::processWide();
  const foliant::THungCalls::Place sharePlace = foliant::askPlaceOf(share);
  std::printf("hung: share %u, local %u\n", hung->hungAt(sharePlace), hung->hungAt(foliant::askPlaceOf(links)));

  const auto folder = TFolderTreeModel::readSubfolders(healthyFolder, false, kLimit);
  std::printf("healthy folder: %s\n",
              folder.known() ? (folder->size() == 1 ? folder->front().name.c_str() : "wrong") : "not known");
  const foliant::TAnswer<bool> file = isFile(healthyFile);
  std::printf("healthy file: %s\n", file.known() ? (*file ? "file" : "no file") : "not known");
  std::fflush(stdout);

  // The share answers again: its stuck calls return, counted off where they were counted.
  ::kill(::getppid(), SIGUSR2);
  if (!foliant::test::pollUntil([&] { return hung->hungAt(sharePlace) == 0; }, 5ms)) return 3;
  std::printf("share again: %u hung\n", hung->hungAt(sharePlace));
  return 0;
}

const char* shown(const foliant::TAnswer<bool>& file) {
  return file.known() ? (*file ? "file" : "no file") : "not known";
}

// Paths with links in their folders are counted where the links lead: the share holds its
// bound of hung calls, the local disk holding the links none.
int askThroughLinks(const std::string& local, const std::string& share, const std::string& healthyFolder,
                    const std::string& healthyFile) {
  const auto hung = foliant::THungCalls::processWide();
  const foliant::THungCalls::Place sharePlace = foliant::askPlaceOf(share);
  const foliant::THungCalls::Place localPlace = foliant::askPlaceOf(local);
  // A question given up takes the limit; one refused on its way, at a place that holds its
  // bound, does not (its worker starts, then stops there).
  const auto unaskedSince = [](Clock::time_point asked) { return Clock::now() - asked < kLimit; };
  int notKnown = 0;
  int unasked = 0;
  for (int i = 0; i < 9; ++i) {
    const auto asked = Clock::now();
    if (!isFile(local + "/link/sub-" + std::to_string(i) + "/a.txt").known()) ++notKnown;
    if (unaskedSince(asked)) ++unasked;
  }
  std::printf("through link: %d not known, %d unasked\n", notKnown, unasked);
  std::printf("hung: share %u, local %u\n", hung->hungAt(sharePlace), hung->hungAt(localPlace));
  const auto folder = foliant::TFolderTreeModel::readSubfolders(healthyFolder, false, kLimit);
  std::printf("healthy folder: %s\n",
              folder.known() ? (folder->size() == 1 ? folder->front().name.c_str() : "wrong") : "not known");
  std::printf("healthy file: %s\n", shown(isFile(healthyFile)));
  // Led to the share, which holds its bound: not known at once.
  for (const char* way : {"chain", "relative"}) {
    const auto asked = Clock::now();
    const foliant::TAnswer<bool> file = isFile(local + "/" + way + "/sub-0/a.txt");
    std::printf("%s: %s%s\n", way, shown(file), unaskedSince(asked) ? ", unasked" : "");
  }
  const std::string loop = local + "/loop-a/a.txt";
  const foliant::TAnswer<int> loopError = foliant::askFileSystemFollowing(
      loop,
      [&loop] {
        struct stat info {};
        return ::stat(loop.c_str(), &info) == 0 ? 0 : errno;
      },
      kLimit);
  std::printf("loop: %s\n", !loopError.known() ? "not known" : *loopError == ELOOP ? "ELOOP" : "other");
  std::printf("hung again: share %u, local %u\n", hung->hungAt(sharePlace), hung->hungAt(localPlace));
  std::fflush(stdout);
  // Folders sized through the link (a listing of LOCAL/link), with the sizer's own count.
  std::vector<std::string> dead;
  for (int i = 0; i < 9; ++i) dead.push_back(local + "/link/sub-" + std::to_string(i));
  const auto sizerHung = std::make_shared<foliant::THungCalls>();
  if (!sizeFolders(dead, {healthyFolder + "/inner"}, sizerHung)) return 3;
  std::printf("sizes hung: share %u, local %u\n", sizerHung->hungAt(sharePlace), sizerHung->hungAt(localPlace));
  std::fflush(stdout);

  ::kill(::getppid(), SIGUSR2);
  if (!foliant::test::pollUntil([&] { return hung->hungAt(sharePlace) == 0; }, 5ms)) return 3;
  for (const char* way : {"chain", "relative"})
    std::printf("%s again: %s\n", way, shown(isFile(local + "/" + way + "/sub-0/a.txt")));
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--links") return readLinks(argv[2], argv[3], argv[4], argv[5]);
  if (argc == 6 && std::string(argv[1]) == "--through") return askThroughLinks(argv[2], argv[3], argv[4], argv[5]);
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

  // The sizer's own count, so that the questions above do not already hold the dead device.
  if (!sizeFolders(foldersIn(argv[3]), foldersIn(argv[4]), std::make_shared<foliant::THungCalls>())) return 3;
  std::fflush(stdout);

  // The share answers again: its stuck calls return and it is asked again.
  ::kill(::getppid(), SIGUSR2);
  const auto back = Clock::now();
  bool known = false;
  if (!foliant::test::pollUntil([&] { return known = isFile(stuck).known(); }, 5ms)) return 3;
  std::printf("stuck again: %s in %ld ms\n", known ? "known" : "not known", msSince(back));
  return 0;
}
