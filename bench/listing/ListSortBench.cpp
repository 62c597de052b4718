// The file list's sort of a large listing, from the call to the order applied: a listing of
// ROWS entries made in memory (folders of a hundred entries in a tree, one name in ten the
// same in every folder), sorted by a column on the sort's worker as after a listing. Each run
// is a fresh process (this program with --once, or another build of it named by --before),
// the runs of the two builds interleaved; prints the best and the median of each, on the
// clock and in processor time.
//
// usage: bench_list_sort [ROWS [RUNS [COLUMN [--before OTHER_BENCH_LIST_SORT]]]]
//          COLUMN: name (default) or size
//        bench_list_sort --once ROWS COLUMN   (one sort: "wall cpu")

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/ProcessSettings.h"
#include "app/listing/TFileListModel.h"
#include "bench/support/BenchTiming.h"

namespace {

using namespace foliant;

constexpr std::uint32_t kEntriesPerFolder = 100;

TSearchBatch listingOf(std::uint32_t rows) {
  TSearchBatch batch;
  const std::uint32_t folders = (rows + kEntriesPerFolder - 1) / kEntriesPerFolder;
  for (std::uint32_t id = 0; id < folders; ++id) {
    TFolderRecord folder;
    folder.id = id;
    folder.parent = id == 0 ? kNoFolder : (id - 1) / 8;
    const std::string name = id == 0 ? std::string("/srv/tree") : "dir-" + std::to_string(id * 2654435761u % 1'000'003u);
    folder.nameLength = static_cast<std::uint32_t>(name.size());
    folder.nameOffset = batch.addName(name);
    batch.folders.push_back(folder);
  }
  static const char* const kShared[] = {"README", "index.html", "src", "Makefile", "LICENSE",
                                        "main.c", "test", "docs", "build", "config.json"};
  batch.entries.reserve(rows);
  for (std::uint32_t i = 0; i < rows; ++i) {
    const std::string name = i % 10 == 0 ? std::string(kShared[(i / 10) % 10])
                                         : "file-" + std::to_string(i * 2654435761u % 10'000'019u) + ".txt";
    TEntryRecord entry;
    entry.nameLength = static_cast<std::uint32_t>(name.size());
    entry.nameOffset = batch.addName(name);
    entry.folder = i / kEntriesPerFolder;
    entry.stat.size = static_cast<std::int64_t>(i * 40503u % 65'537u);
    entry.stat.mode = 0100644;
    batch.entries.push_back(entry);
  }
  return batch;
}

int runOnce(std::uint32_t rows, const std::string& columnName) {
  TFileListModel list;
  list.appendBatch(listingOf(rows));
  const int column = list.columnOf(columnName == "size" ? TListColumn::Size : TListColumn::Name);
  bool finished = false;
  QObject::connect(&list, &TFileListModel::sortFinished, [&] { finished = true; });
  const bench::Clock::time_point start = bench::Clock::now();
  const double cpuStart = bench::processCpuSeconds();
  list.sort(column, Qt::AscendingOrder);
  while (!finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  std::printf("%.4f %.4f\n", bench::secondsSince(start), bench::processCpuSeconds() - cpuStart);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  foliant::ApplyProcessSettings();  // as the program's main
  QCoreApplication app(argc, argv);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "--once") return runOnce(static_cast<std::uint32_t>(std::stoul(args[1])), args[2]);
  const auto rows = static_cast<std::uint32_t>(args.size() > 0 ? std::stoul(args[0]) : 1'000'000);
  const int runs = args.size() > 1 ? std::stoi(args[1]) : 7;
  const std::string column = args.size() > 2 ? args[2] : "name";
  const std::string before = args.size() > 4 && args[3] == "--before" ? args[4] : "";
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const auto once = [&](const std::string& binary) {
    return bench::peerTimes("'" + binary + "' --once " + std::to_string(rows) + " " + column);
  };
  bench::TimedSeries ours{"this", {}, {}}, theirs{"before", {}, {}};
  for (int i = 0; i < runs; ++i) {
    ours.add(once(self));
    if (!before.empty()) theirs.add(once(before));
  }
  std::printf("sort by %s of %u rows, %d interleaved runs each:\n", column.c_str(), rows, runs);
  ours.print();
  theirs.print();
  if (!theirs.wall.empty() && !ours.wall.empty())
    std::printf("  this / before (medians): %.2f on the clock, %.2f in processor time\n",
                bench::median(ours.wall) / bench::median(theirs.wall), bench::median(ours.cpu) / bench::median(theirs.cpu));
  return 0;
}
