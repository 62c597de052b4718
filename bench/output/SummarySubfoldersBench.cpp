// The summary's "Folders:" part over a tree of 10,000 folders: each section's subfolders
// asked of the disk, in section order, three ways in interleaved runs: a plain
// opendir/readdir per folder (no give-up on a hung share), a one-worker file search started
// per folder, and the summary's asker (one thread reading ahead, calls given up once hung).
//
// Then the whole summary (SummarizeFolderOrderedGrid) of the window's listing of the tree with
// the asker, and with a stop set (no folder asked: the sections' own work), so that the summary
// before is that work plus the asking of either earlier way.
//
// usage: bench_summary_subfolders [TREE [RUNS]]   (default /tmp/foliant-subfolders-bench-tree, 7)

#include "app/outputs/TFileListSource.h"
#include "bench/output/BenchListing.h"
#include "gridout/NoCaseOrder.h"
#include "gridout/TCellGrid.h"
#include "output/commands/GridStyle.h"
#include "output/summary/DirectorySummary.h"
#include "output/summary/ListSubfolders.h"
#include "output/summary/SummaryGrid.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "prefs/TCustomPrefs.h"

#include <QGuiApplication>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>

using namespace foliant;
using namespace foliant::bench;
namespace fs = std::filesystem;

namespace {

// 100 folders of 100 folders, each holding a file: 10,101 sections.
std::vector<std::string> makeFolders(const fs::path& tree) {
  std::vector<std::string> folders{tree.string() + '/'};
  for (int i = 0; i < 100; ++i) {
    const fs::path top = tree / ("d" + std::to_string(i));
    folders.push_back(top.string() + '/');
    for (int j = 0; j < 100; ++j) {
      const fs::path leaf = top / ("e" + std::to_string(j));
      fs::create_directories(leaf);
      if (std::FILE* file = std::fopen((leaf / "f.txt").c_str(), "a"))
        std::fclose(file);
      folders.push_back(leaf.string() + '/');
    }
  }
  return folders;
}

// The plain reading before the give-up: d_type, else one lookup; full paths in name order.
std::size_t plainRead(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr)
    return 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.')
      continue;
    struct stat info {};
    if (entry->d_type == DT_DIR ||
        (entry->d_type == DT_UNKNOWN && fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(info.st_mode)))
      names.emplace_back(entry->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), NoCaseLess);
  for (std::string& name : names)
    name.insert(0, folder);
  return names.size();
}

// A one-level search per folder, waited for.
class SearchEnd : public ISearchConsumer {
public:
  void searchBatch(std::uint64_t, TSearchBatch batch) override { found += batch.entries.size(); }
  void searchEnded(std::uint64_t, const TSearchSummary&) override {
    std::lock_guard lock(mutex);
    ended = true;
    cv.notify_all();
  }
  std::size_t found = 0;
  std::mutex mutex;
  std::condition_variable cv;
  bool ended = false;
};

std::size_t searchRead(const std::string& folder) {
  SearchEnd end;
  TFileSearch::Config config;
  config.workers = 1;
  TFileSearch search(end, config);
  TSearchOptions options;
  options.folder = folder;
  options.kinds = TFileKindChoice::FoldersOnly;
  search.start(options);
  std::unique_lock lock(end.mutex);
  end.cv.wait(lock, [&] { return end.ended; });
  return end.found;
}

std::size_t askerRead(const std::vector<std::string>& folders) {
  TSubfolderAsker asker(folders, false, {});
  std::size_t found = 0;
  for (std::size_t i = 0; i < folders.size(); ++i)
    found += asker.take(i).value_or(std::vector<std::string>{}).size();
  return found;
}

void report(const char* what, std::vector<double> times, std::size_t folders) {
  std::sort(times.begin(), times.end());
  std::printf("%-34s best %.3f s, median %.3f s (%.1f us a folder)\n", what, times.front(),
              times[times.size() / 2], times[times.size() / 2] * 1e6 / static_cast<double>(folders));
}

} // namespace

int main(int argc, char** argv) {
  const fs::path tree = argc > 1 ? argv[1] : "/tmp/foliant-subfolders-bench-tree";
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  installFontTextMeasurer();
  const std::vector<std::string> folders = makeFolders(tree);
  const TreeListing listing(tree.string());
  TCellGrid grid;
  FillSummaryGrid(grid, TFileListSource(listing.list(), nullptr), TCustomPrefs(), TGridStyleContext{tree.string()},
                  [](int) {});
  grid.SetFixedRows(1);
  grid.ReorderRows(FolderRowOrder(grid));
  const TSummaryScope scope{true, false, listing.list().result().folderPath(0)};
  const std::atomic<bool> stopped{true};
  std::vector<double> plain, search, asker, summary, sectionsOnly;
  std::size_t sections = 0;
  std::size_t counts[3] = {};
  for (int run = 0; run < runs; ++run) {
    auto t0 = Clock::now();
    counts[0] = 0;
    for (const std::string& folder : folders)
      counts[0] += plainRead(folder);
    plain.push_back(seconds(Clock::now() - t0));
    t0 = Clock::now();
    counts[1] = 0;
    for (const std::string& folder : folders)
      counts[1] += searchRead(folder);
    search.push_back(seconds(Clock::now() - t0));
    t0 = Clock::now();
    counts[2] = askerRead(folders);
    asker.push_back(seconds(Clock::now() - t0));
    t0 = Clock::now();
    sections = SummarizeFolderOrderedGrid(grid, scope).Sections.size();
    summary.push_back(seconds(Clock::now() - t0));
    t0 = Clock::now();
    (void)SummarizeFolderOrderedGrid(grid, scope, {}, TSubfolderAsk{&stopped, {}});
    sectionsOnly.push_back(seconds(Clock::now() - t0));
  }
  std::printf("%zu folders, %zu/%zu/%zu subfolders found, %d interleaved runs\n", folders.size(), counts[0],
              counts[1], counts[2], runs);
  report("plain opendir/readdir (no give-up):", plain, folders.size());
  report("a file search per folder:", search, folders.size());
  report("the summary's asker:", asker, folders.size());
  report("summary, sections' own work:", sectionsOnly, sections);
  report("summary with the asker:", summary, sections);
  return 0;
}
