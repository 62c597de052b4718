// Listing benchmark: the window's own listing code (TListingController over a window
// without a display) against find(1) on the same warm tree, with the longest stall of a
// simulated user-interface timer and the peak memory per entry; then the folder tree
// model on one folder of 10^5 subfolders, against QFileSystemModel; then the same listing
// in the main window with its views, and a sort by a header click there.
//
// usage: bench_listing [TREE [FILES [window]]]   (default /tmp/foliant-bench-tree, 200000;
//        "window": only the listing in the main window)

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "bench/support/SilentMessages.h"
#include "bench/support/BenchTiming.h"
#include "bench/support/BenchTree.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/StallMeter.h"
#include "platform/os/TaskbarProgressSink.h"
#include "app/listing/IListingWindow.h"
#include "app/listing/TSearchFileList.h"
#include "app/listing/TShellTree.h"
#include "app/listing/TFolderTreeModel.h"
#include "app/listing/TListingController.h"

namespace {

using namespace foliant;

// Stands in for the main window under TListingController: it hands back the folder and controls
// the caller set, keeps the idle flag in step with processStarted and processCompleted, answers
// every warning with Yes and drops all status text and messages.
class BenchWindow : public IListingWindow {
public:
  // Set before the controller is made; selectedFolder returns it as the folder to list.
  TFolderLocation folder;
  TListingControls controls;
  // True until processStarted, and true again after processCompleted.
  bool idle = true;
  TListingControls listingControls() const override { return controls; }
  TFolderLocation selectedFolder() const override { return folder; }
  bool isIdle() const override { return idle; }
  bool sizeColumnShown() const override { return true; }
  void processStarted() override { idle = false; }
  void processCompleted() override { idle = true; }
  void setStatusText(int, const QString&) override {}
  void showMessage(const QString&) override {}
  // Returning true lets the listing go on past any warning without a prompt.
  bool confirmWarning(const QString&, const QString&) override { return true; }
  void setBoxChecked(TListingBox, bool) override {}
  void setSearchMode(bool) override {}
  void setDatePickerTimesToMidnight() override {}
  void setTreeShowsHidden(bool) override {}
  void fileListEnded() override {}
  void shellListPopulated() override {}
  void commandLineRunEnded() override {}
  void restoreReverseSort() override {}
};

using bench::seconds;

// Figures of one listing, filled in by runListing.
struct ListingRun {
  double seconds = 0;
  double longestStallMs = 0;
  std::uint64_t entries = 0;
  std::uint64_t nameBytes = 0;
  // VmHWM after the listing minus VmRSS before it, in KB, so the names are included.
  double peakKbAboveStart = 0;
};

// The controller lives in an inner block, so it and its result are destroyed before the next run
// begins.
ListingRun runListing(const std::string& tree) {
  ListingRun run;
  BenchWindow window;
  window.folder = {TFolderLocation::Kind::FileSystem, tree};
  window.controls.subfolders = true;
  window.controls.hidden = true;
  bench::StallMeter ticks;
  // The peak is reset before the start figure is read, so the VmHWM read after the listing is
  // measured from this point.
  bench::resetPeakMemory();
  const long startKb = bench::statusKb("VmRSS");
  {
    TListingController controller(window);
    controller.setListingEnabled(true);
    bool finished = false;
    QObject::connect(&controller, &TListingController::listingFinished, [&] { finished = true; });
    // The meter starts just before SHTChange, so the stall covers the whole listing from its first
    // call.
    ticks.start();
    const auto t0 = std::chrono::steady_clock::now();
    // Starts the listing of window.folder with the controls set above; the loop below runs events
    // until listingFinished fires.
    controller.SHTChange();
    while (!finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    run.seconds = seconds(std::chrono::steady_clock::now() - t0);
    // The last sort of a large list ends on a worker after the end of the search: the
    // stall measurement goes on until its order has been applied.
    while (controller.fileList().sorting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Read only after the sort has ended, so stalls caused by applying the sort's order count too.
    run.longestStallMs = ticks.stopMs();
    const TListingResult& result = controller.fileList().result();
    run.entries = result.size();
    // The name bytes are summed so that benchListing can subtract them from the peak memory.
    for (std::uint32_t i = 0; i < result.size(); ++i) run.nameBytes += result.name(i).size();
    run.peakKbAboveStart = static_cast<double>(bench::statusKb("VmHWM") - startKb);
  }
  return run;
}

// find and one untimed listing warm the cache first; then five rounds each time find and then our
// listing. The best time of each and the worst stall are kept, and memory is taken from the first
// round only.
void benchListing(const std::string& tree) {
  bench::timeFind(tree);  // warm the cache
  runListing(tree);
  // The 1e9 starting values ensure the first round sets both best times.
  double bestFind = 1e9, bestOurs = 1e9, worstStall = 0;
  ListingRun first;
  for (int i = 0; i < 5; ++i) {
    bestFind = std::min(bestFind, bench::timeFind(tree));
    const ListingRun run = runListing(tree);
    if (i == 0) first = run;
    bestOurs = std::min(bestOurs, run.seconds);
    worstStall = std::max(worstStall, run.longestStallMs);
  }
  // Example: a peak of 40,960 KB is 41,943,040 bytes; take away 4,000,000 name bytes and divide by
  // 200,000 entries to get about 190 bytes per entry.
  const double perEntry = (first.peakKbAboveStart * 1024.0 - static_cast<double>(first.nameBytes)) /
                          static_cast<double>(first.entries);
  std::printf("listing: %llu entries, names %.1f MB\n", static_cast<unsigned long long>(first.entries),
              static_cast<double>(first.nameBytes) / 1e6);
  std::printf("  find -printf: %.3f s   ours (to end-of-search handled): %.3f s   ratio %.2f\n", bestFind,
              bestOurs, bestOurs / bestFind);
  std::printf("  longest stall of the UI timer: %.1f ms (worst of 5 runs)\n", worstStall);
  std::printf("  peak memory above start: %.1f MB = %.0f bytes per entry beyond the names\n",
              first.peakKbAboveStart / 1024.0, perEntry);
}

// Makes the folder with count subfolders d0 to d(count-1) if needed, then times TFolderTreeModel's
// fetchMore and QFileSystemModel's setRootPath on it.
void benchFolderModel(const std::string& folder, int count) {
  struct stat st {};
  // d99999 is the last subfolder when count is 100000; if it exists, the folder is taken as
  // already made.
  if (stat((folder + "/d99999").c_str(), &st) != 0) {
    mkdir(folder.c_str(), 0755);
    for (int i = 0; i < count; ++i) mkdir((folder + "/d" + std::to_string(i)).c_str(), 0755);
  }
  bench::StallMeter ticks;
  {
    TFolderTreeModel model;
    const QModelIndex index = model.indexForPath(folder);
    bool loaded = false;
    QObject::connect(&model, &TFolderTreeModel::folderLoaded, [&] { loaded = true; });
    ticks.start();
    const auto t0 = std::chrono::steady_clock::now();
    model.fetchMore(index);
    // Measures only how long fetchMore takes to return, apart from the time until folderLoaded.
    const double fetchCallMs = seconds(std::chrono::steady_clock::now() - t0) * 1e3;
    while (!loaded) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("folder tree model, %d subfolders: fetchMore returns in %.2f ms, rows in %.1f ms, "
                "longest UI stall %.1f ms, %d rows\n",
                count, fetchCallMs, seconds(std::chrono::steady_clock::now() - t0) * 1e3, ticks.stopMs(),
                model.rowCount(index));
  }
  {
    QFileSystemModel model;
    model.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    bool loaded = false;
    QObject::connect(&model, &QFileSystemModel::directoryLoaded, [&] { loaded = true; });
    ticks.start();
    const auto t0 = std::chrono::steady_clock::now();
    const QModelIndex index = model.setRootPath(QString::fromStdString(folder));
    // directoryLoaded can come before all rows are there, so the loop also waits for the row
    // count; each processEvents call waits at most 50 ms, and the loop gives up after 120 s.
    while (!loaded || model.rowCount(index) < count) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      if (seconds(std::chrono::steady_clock::now() - t0) > 120) break;
    }
    std::printf("QFileSystemModel, same folder: rows in %.1f ms, longest UI stall %.1f ms, %d rows\n",
                seconds(std::chrono::steady_clock::now() - t0) * 1e3, ticks.stopMs(), model.rowCount(index));
  }
}

// Runs the full main window with its settings in a temporary folder: three listings of the tree by
// ticking Subfolders, then a sort by Size through the header.
void benchWindow(const std::string& tree) {
  char folder[] = "/tmp/foliant-bench-window-XXXXXX";
  // mkdtemp fills in the XXXXXX; if it fails, nothing is measured.
  if (mkdtemp(folder) == nullptr) return;
  TForm1::StartupOptions options;
  options.settingsFile = std::string(folder) + "/FoliantPro.xml";
  options.messages = std::make_shared<bench::SilentMessages>();
  TForm1 form(std::move(options));
  TFormListing& listing = TFormListing::install(form);
  form.show();
  // A listing is over only when the form is idle, the controller has stopped searching and the
  // list's sort has ended.
  const auto waitIdle = [&] {
    while (!form.state().IsIdle || listing.controller().searching() || listing.controller().fileList().sorting())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  };
  waitIdle();
  listing.tree()->selectFolder(tree);
  waitIdle();
  form.controls().cbHidden->setChecked(true);
  bench::StallMeter ticks;
  double best = 1e9, worstStall = 0;
  for (int run = 0; run < 3; ++run) {
    ticks.start();
    const auto t0 = std::chrono::steady_clock::now();
    // Unticking first makes the click always tick the box, so each run starts a fresh listing; the
    // silent messages answer the slow-listing question with Yes.
    form.controls().SearchSubfolders->setChecked(false);
    form.controls().SearchSubfolders->click();  // ticked: "SLOW on larger directories", Yes, listed
    waitIdle();
    best = std::min(best, seconds(std::chrono::steady_clock::now() - t0));
    worstStall = std::max(worstStall, ticks.stopMs());
  }
  std::printf("main window: %d rows listed with the views in %.3f s (best of 3), longest UI stall %.1f ms\n",
              listing.controller().fileList().rowCount(), best, worstStall);
  ticks.start();
  const auto t0 = std::chrono::steady_clock::now();
  // The view treats a change of sort indicator as a header click; column 2 is Size, sorted
  // descending.
  listing.fileListView()->header()->setSortIndicator(2, Qt::DescendingOrder);  // a click on "Size"
  waitIdle();
  std::printf("  sort by Size from a header click: %.3f s, longest UI stall %.1f ms\n",
              seconds(std::chrono::steady_clock::now() - t0), ticks.stopMs());
  form.close();
  // Deletes the temporary folder along with the settings file written into it.
  std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

} // namespace

int main(int argc, char** argv) {
  // Set before QApplication is made, so the benchmark runs without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string tree = argc > 1 ? argv[1] : "/tmp/foliant-bench-tree";
  const std::string files = argc > 2 ? argv[2] : "200000";
  const bool windowOnly = argc > 3 && std::string(argv[3]) == "window";
  // The window alone lists any tree as it is (a flat folder too).
  if (!(windowOnly && std::filesystem::is_directory(tree)) && !bench::ensureTree(tree, files, true)) return 1;
  if (!windowOnly) {
    benchListing(tree);
    // The wide folder is a sibling of the tree, with "-wide" added to its name, holding 100000
    // subfolders.
    benchFolderModel(tree + "-wide", 100000);
  }
  benchWindow(tree);
  return 0;
}
