// Lists FOLDER recursively, LISTINGS times in a row (each a new start, as a Refresh is), then
// HEALTHY, a folder of another device: run by the tests inside the mount namespace of
// tests/tools/hostile-fs. Prints each listing's summary ("LABEL: VALUES") and, after it, the
// threads and descriptors the process holds; for the first listing of FOLDER every entry
// listed ("entry PATH", below FOLDER; folders end with "/"), and the seconds it took. With
// --folders, lists each FOLDER once ("listing 1" the first). Exits 3 when a listing does not
// end.
//
// With --through, lists FOLDER (a path through a link into SHARE) LISTINGS times, prints the
// hung calls counted at SHARE's device and at the device FOLDER's name lies on ("hung: share
// N, local M"), then lists HEALTHY and asks the gate about it ("healthy question: known").
// With --through-summary the same, the folders asked for the summary's subfolders ("asked:
// K not known", "healthy subfolders: NAME...") in place of the listings.
//
//   hung_share_probe FOLDER [LISTINGS [HEALTHY]]
//   hung_share_probe --folders FOLDER...
//   hung_share_probe --through FOLDER LISTINGS SHARE HEALTHY
//   hung_share_probe --through-summary FOLDER LISTINGS SHARE HEALTHY
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <filesystem>
#include <set>
#include <string>

#include "output/summary/ListSubfolders.h"
#include "platform/fs/FileSystemAsk.h"
#include "platform/fs/TFileSearch.h"
#include "platform/fs/TListingResult.h"
#include "tests/platform/fs/FsFixtures.h"

namespace {

std::size_t entriesIn(const char* folder) {
  std::error_code error;
  const std::filesystem::directory_iterator entries(folder, error);
  return error ? 0 : static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// Lists `folder` once; false when the listing did not end.
bool list(const std::string& folder, const std::string& label, bool printEntries) {
  foliant::test::CollectingConsumer consumer;
  const auto began = std::chrono::steady_clock::now();
  {
    foliant::TFileSearch search(consumer);
    foliant::TSearchOptions options;
    options.folder = folder;
    options.recursive = true;
    search.start(options);
    if (!consumer.waitForEnds(1)) return false;
  }  // its threads are joined, or left behind in their hung calls
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
  const foliant::TSearchSummary& summary = consumer.ends.at(0).second;
  std::printf("%s seconds: %.2f\n", label.c_str(), took.count());
  foliant::TListingResult result;
  for (const auto& [generation, batch] : consumer.batches) result.append(batch);
  std::printf("%s listed: %u cancelled %d\n", label.c_str(), result.size(), summary.cancelled ? 1 : 0);
  std::printf("%s unreadable: %llu %s\n", label.c_str(), static_cast<unsigned long long>(summary.unreadableFolders),
              summary.firstUnreadableFolder.c_str());
  std::printf("%s partly unreadable: %llu %s\n", label.c_str(),
              static_cast<unsigned long long>(summary.partlyUnreadableFolders),
              summary.firstPartlyUnreadableFolder.c_str());
  std::printf("%s unanswered: %llu %llu %s\n", label.c_str(), static_cast<unsigned long long>(summary.unansweredFolders),
              static_cast<unsigned long long>(summary.unansweredEntries), summary.firstUnansweredFolder.c_str());
  std::printf("%s looped: %llu %s %s\n", label.c_str(), static_cast<unsigned long long>(summary.loopedFolders),
              summary.firstLoopedFolder.c_str(), summary.firstLoopedAncestor.c_str());
  std::printf("%s threads: %zu %zu\n", label.c_str(), entriesIn("/proc/self/task"),
              entriesIn("/proc/self/fd"));
  if (printEntries) {
    std::set<std::string> paths;
    for (std::uint32_t i = 0; i < result.size(); ++i) {
      paths.insert(result.fullPath(i).substr(folder.size() + 1));
    }
    for (const std::string& path : paths) std::printf("entry %s\n", path.c_str());
  }
  std::fflush(stdout);
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--folders") == 0) {
    for (int i = 2; i < argc; ++i)
      if (!list(argv[i], "listing " + std::to_string(i - 1), false)) return 3;
    std::_Exit(0);
  }
  const bool summary = argc == 6 && std::strcmp(argv[1], "--through-summary") == 0;
  if (summary || (argc == 6 && std::strcmp(argv[1], "--through") == 0)) {
    const int listings = std::atoi(argv[3]);
    int notKnown = 0;
    for (int i = 1; i <= listings; ++i) {
      if (summary)
        notKnown += foliant::ListSubfolders(argv[2]) ? 0 : 1;
      else if (!list(argv[2], "listing " + std::to_string(i), false))
        return 3;
    }
    if (summary) std::printf("asked: %d not known\n", notKnown);
    const auto hung = foliant::THungCalls::processWide();
    std::printf("hung: share %u, local %u\n", hung->hungAt(foliant::askPlaceOf(argv[4])),
                hung->hungAt(foliant::askPlaceOf(argv[2])));
    if (summary) {
      const foliant::TSubfolderNames inside = foliant::ListSubfolders(argv[5]);
      std::printf("healthy subfolders:");
      for (const std::string& folder : inside.value_or(std::vector<std::string>{"(not known)"}))
        std::printf(" %s", std::filesystem::path(folder).filename().c_str());
      std::printf("\n");
    } else if (!list(argv[5], "healthy", false)) {
      return 3;
    }
    const std::string healthy = argv[5];
    const foliant::TAnswer<bool> asked = foliant::askFileSystemAbout(healthy, [&] {
      struct stat status{};
      return ::stat(healthy.c_str(), &status) == 0;
    });
    std::printf("healthy question: %s\n", !asked.known() ? "not known" : *asked ? "known" : "missing");
    std::fflush(stdout);
    std::_Exit(0);
  }
  if (argc < 2 || argc > 4) return 2;
  const int listings = argc > 2 ? std::atoi(argv[2]) : 1;
  for (int i = 1; i <= listings; ++i)
    if (!list(argv[1], "listing " + std::to_string(i), i == 1)) return 3;
  if (argc > 3 && !list(argv[3], "healthy", false)) return 3;
  // Threads left in hung calls end with the process.
  std::_Exit(0);
}
