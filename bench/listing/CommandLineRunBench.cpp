// The command-line run as a user meets it: "foliantpro /y TREE" from the start of the
// process until the save dialog is asked for, against find(1) printing path, size and time
// of every entry of the same warm tree. Each run is a fresh process (this program again,
// with --child) holding the real main window with every part installed; the first paint of
// the real save dialog is the user's wait. Runs offscreen, and under X as well when DISPLAY
// is set (interleaved). Also prints where the time goes: start-up to the shown window and
// its first paint, the listing, the save request and the dialog up to its first paint, in
// wall time and in the user-interface thread's processor time (steadier than wall time on a
// loaded machine); then what goes on behind the open dialog until the grid is filled: the
// list's final order (a sort on a worker), the fill, and the dialog's longest stall meanwhile
// (the run ends there); and the memory at the dialog.
//
// usage: bench_commandline_run [TREE [FILES [RUNS]]]
//        (default /tmp/foliant-bench-tree-plain, 200000 files, 5 runs; the tree is made
//        with tools/make_tree.py, without --odd, when missing; DISPLAY set: also under X)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/FoliantApplication.h"
#include "app/MainWindowParts.h"
#include "app/SaveFileDialog.h"
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/UnityLauncherEntry.h"
#include "app/core/ProcessSettings.h"
#include "app/listing/TFileListModel.h"
#include "app/listing/TListingController.h"
#include "app/outputs/TFormOutputs.h"
#include "output/commands/OutputFiles.h"
#include "bench/support/PropertyModule.h"
#include "bench/support/BenchTiming.h"
#include "bench/support/BenchTree.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/SilentMessages.h"
#include "bench/support/StallMeter.h"
#include "gridout/TCellGrid.h"

#include <QTimer>

extern char** environ;

namespace {

using namespace foliant;
using bench::Clock;

double sinceEpoch(Clock::time_point t) { return bench::seconds(t.time_since_epoch()); }

// A moment of the run: its wall clock, the user-interface thread's processor time and the
// page faults it has taken (first touches of fresh memory, costly on virtual machines).
struct Moment {
  Clock::time_point wall;
  double cpu = 0;
  long faults = 0;
  static Moment now() {
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return {Clock::now(), seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_minflt};
  }
};

// The first paint of a window (any widget inside it): the moment the user sees it.
class FirstPaint : public QObject {
public:
  std::function<void(QWidget* window)> painted;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType())
      if (QWidget* window = static_cast<QWidget*>(watched)->window(); window->isVisible())
        painted(window);
    return false;
  }
};

// The moments of one run: up to the painted dialog in the order they come, then the list's
// final order (before or behind the dialog) and the grid filled behind it.
enum MomentIndex { kShown, kPainted, kListed, kAsked, kDialogShown, kSorted, kFilled, kMoments };

// One run in this process: prints the monotonic clock readings (s), the user-interface
// thread's processor time (s) and page faults at each moment, then the listed row count,
// the bytes of their names, the process's resident set before the listing and at the
// dialog and its peak until then, the heap in use and held free before the listing and at the
// dialog, the grid's cell memory (kB) and the dialog's longest stall until the grid was
// filled (ms), once the grid behind the painted save dialog is filled; then ends at once.
int runChild(int argc, char** argv, const std::string& tree) {
  FoliantApplication app(argc, argv);
  const std::filesystem::path settings = std::filesystem::temp_directory_path() /
                                         ("foliant-bench-cmdline-" + std::to_string(getpid()) + ".xml");
  TForm1::StartupOptions options;
  options.arguments = {"/y", tree};
  options.settingsFile = settings;
  options.messages = std::make_shared<bench::SilentMessages>();
  options.taskbar = std::make_unique<UnityLauncherEntry>(UnityLauncherEntry::sessionBusAddress(),
                                                         QStringLiteral("foliantpro.desktop"));
  TForm1 form(std::move(options));
  const TMainWindowParts parts = installMainWindowParts(form);
  Moment moments[kMoments];
  long rssBeforeListingKb = 0;
  bench::HeapKb heapBeforeListing;
  bool windowPainted = false;
  QWidget* dialog = nullptr;
  long rssAtDialogKb = 0, peakAtDialogKb = 0;
  bench::HeapKb heapAtDialog;
  std::size_t gridCellsAtDialog = 0;
  bench::StallMeter dialogStall;
  QTimer fillWatch;
  fillWatch.setInterval(5);
  // The same save the outputs plug in, with the end of the listing noted first.
  parts.listing.setCommandLineSave([&] {
    moments[kListed] = Moment::now();
    if (moments[kSorted].wall < moments[kListed].wall)
      moments[kSorted] = moments[kListed];
    parts.outputs.commandLineSave();
  });
  // The list's final order, which the fill waits for (a large list sorts on a worker after
  // the end of the listing, behind the dialog; a small one before the save).
  QObject::connect(&parts.listing.controller().fileList(), &TFileListModel::sortFinished, [&] {
    moments[kSorted] = Moment::now();
    if (moments[kSorted].wall < moments[kListed].wall || moments[kListed].wall == Clock::time_point{})
      moments[kSorted] = moments[kListed];
  });
  // The real dialog, with the moment it is asked for noted first.
  parts.outputs.SaveDialog = [&](const TSaveDialogRequest& request) {
    moments[kAsked] = Moment::now();
    return form.askSaveFileName({.fileName = request.FileName,
                                 .defaultExtension = request.DefaultExtension,
                                 .filter = request.Filter,
                                 .filterIndex = request.FilterIndex});
  };
  FirstPaint firstPaint;
  firstPaint.painted = [&](QWidget* window) {
    if (window == &form && !windowPainted) {
      windowPainted = true;
      moments[kPainted] = Moment::now();
      rssBeforeListingKb = bench::statusKb("VmRSS");
      heapBeforeListing = bench::heapKb();
    }
    if (window->objectName() != QLatin1String("DlgSave") || dialog != nullptr)
      return;
    dialog = window;
    moments[kDialogShown] = Moment::now();
    rssAtDialogKb = bench::statusKb("VmRSS");
    peakAtDialogKb = bench::statusKb("VmHWM");
    heapAtDialog = bench::heapKb();
    gridCellsAtDialog = parts.outputs.grid().CellMemoryBytes();
    dialogStall.start();
    fillWatch.start();
  };
  // The grid behind the open dialog is filled once its last row holds the last item's name.
  QObject::connect(&fillWatch, &QTimer::timeout, [&] {
    const TCellGrid& grid = parts.outputs.grid();
    if (grid.RowCount() < 2 || grid.Cells(0, grid.RowCount() - 1).empty())
      return;
    moments[kFilled] = Moment::now();
    const double stallMs = dialogStall.stopMs();
    if (moments[kSorted].wall < moments[kListed].wall)
      moments[kSorted] = moments[kListed];
    const TListingResult& result = parts.listing.controller().fileList().result();
    std::uint64_t nameBytes = 0;
    for (std::uint32_t i = 0; i < result.size(); ++i)
      nameBytes += result.name(i).size();
    for (const Moment& m : moments)
      std::printf("%.6f %.6f %ld ", sinceEpoch(m.wall), m.cpu, m.faults);
    std::printf("%d %llu %ld %ld %ld %ld %ld %ld %ld %zu %.3f\n", parts.listing.controller().fileList().rowCount(),
                static_cast<unsigned long long>(nameBytes), rssBeforeListingKb, rssAtDialogKb, peakAtDialogKb,
                heapBeforeListing.inUse, heapBeforeListing.heldFree, heapAtDialog.inUse, heapAtDialog.heldFree,
                gridCellsAtDialog / 1024, stallMs);
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove(settings, ignored);
    _exit(0);
  });
  app.installEventFilter(&firstPaint);
  form.show();
  moments[kShown] = Moment::now();
  return app.exec();
}

struct RunTimes {
  double total = 0; // process start to the painted save dialog
  // From the process start to each moment, and the user-interface thread's processor
  // time and page faults until then.
  double at[kMoments] {};
  double cpu[kMoments] {};
  long faults[kMoments] {};
  int rows = 0;
  double nameBytes = 0;
  double rssBeforeListingKb = 0, rssKb = 0, peakKb = 0;
  // The heap's blocks in use and its freed room, before the listing and at the dialog; the
  // grid's cells (kB).
  double heapInUseBeforeKb = 0, heapFreeBeforeKb = 0, heapInUseKb = 0, heapFreeKb = 0, gridCellsKb = 0;
  // The dialog's longest stall while the grid was filled behind it (ms).
  double dialogStallMs = 0;
  // Each step starts at its predecessor's moment: the paint and the listing both follow
  // the shown window (a tiny listing ends before the first paint); the sort follows the
  // listing, the fill the painted dialog.
  static constexpr int kStepStart[kMoments] = {-1, kShown, kShown, kListed, kAsked, kListed, kDialogShown};
  [[nodiscard]] double step(int m) const { return at[m] - (m == 0 ? 0 : at[kStepStart[m]]); }
  [[nodiscard]] double cpuStep(int m) const { return cpu[m] - (m == 0 ? 0 : cpu[kStepStart[m]]); }
  [[nodiscard]] long faultStep(int m) const { return faults[m] - (m == 0 ? 0 : faults[kStepStart[m]]); }
};

std::optional<RunTimes> runOnce(const std::string& self, const std::string& tree, const char* platform) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args = {self, "--child", tree};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {std::string("QT_QPA_PLATFORM=") + platform};
  for (char** e = environ; *e != nullptr; ++e)
    if (!std::string_view(*e).starts_with("QT_QPA_PLATFORM=")) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  const bool spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (!spawned) {
    close(out[0]);
    return std::nullopt;
  }
  std::string line;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  RunTimes times;
  const double begun = sinceEpoch(start);
  std::istringstream fields(line);
  for (int m = 0; m < kMoments; ++m) {
    double wall = 0;
    fields >> wall >> times.cpu[m] >> times.faults[m];
    times.at[m] = wall - begun;
  }
  long before = 0, rss = 0, peak = 0;
  fields >> times.rows >> times.nameBytes >> before >> rss >> peak >> times.heapInUseBeforeKb >>
      times.heapFreeBeforeKb >> times.heapInUseKb >> times.heapFreeKb >> times.gridCellsKb >> times.dialogStallMs;
  if (!fields) return std::nullopt;
  times.rssBeforeListingKb = static_cast<double>(before);
  times.rssKb = static_cast<double>(rss);
  times.peakKb = static_cast<double>(peak);
  times.total = times.at[kDialogShown];
  return times;
}

void report(const char* platform, std::vector<RunTimes> ours, const std::vector<double>& finds) {
  std::sort(ours.begin(), ours.end(), [](const RunTimes& a, const RunTimes& b) { return a.total < b.total; });
  const RunTimes& best = ours.front();
  const RunTimes& median = ours[ours.size() / 2];
  const double bestFind = finds.front(), medianFind = finds[finds.size() / 2];
  std::printf("%s: \"/y\" to the painted save dialog, %d rows listed, %zu runs\n", platform, best.rows, ours.size());
  std::printf("  ours: best %.3f s, median %.3f s   ratio to find (best) %.2f, (median) %.2f\n", best.total,
              median.total, best.total / bestFind, median.total / medianFind);
  static const char* const names[kMoments] = {"start-up to the shown window", "shown to its first paint",
                                             "shown to the end of the listing", "the listing's end to the dialog asked",
                                             "the dialog to its first paint", "listing's end to its final order",
                                             "dialog painted to the grid filled"};
  std::printf("  %-36s %9s %9s %9s %8s\n", "step (best run; cpu: least)", "wall s", "median s", "ui cpu s",
              "faults");
  for (int m = 0; m < kMoments; ++m) {
    double leastCpu = ours.front().cpuStep(m);
    for (const RunTimes& run : ours) leastCpu = std::min(leastCpu, run.cpuStep(m));
    std::printf("  %-36s %9.3f %9.3f %9.3f %8ld\n", names[m], best.step(m), median.step(m), leastCpu,
                best.faultStep(m));
  }
  std::vector<double> stalls;
  for (const RunTimes& run : ours) stalls.push_back(run.dialogStallMs);
  std::sort(stalls.begin(), stalls.end());
  std::printf("  the dialog's longest stall while the grid filled: least %.0f ms, median %.0f ms\n", stalls.front(),
              stalls[stalls.size() / 2]);
  const auto beyondNames = [&](double kb) {
    return ((kb - best.rssBeforeListingKb) * 1024.0 - best.nameBytes) / std::max(1, best.rows);
  };
  std::printf("  memory: %.1f MB before the listing; at the dialog %.1f MB (peak %.1f MB) = %.0f (peak %.0f) bytes a "
              "row beyond the names (%.1f MB)\n",
              best.rssBeforeListingKb / 1024.0, best.rssKb / 1024.0, best.peakKb / 1024.0, beyondNames(best.rssKb),
              beyondNames(best.peakKb), best.nameBytes / 1e6);
  const auto perRow = [&](double kb) { return kb * 1024.0 / std::max(1, best.rows); };
  const double heapInUse = perRow(best.heapInUseKb - best.heapInUseBeforeKb) - best.nameBytes / std::max(1, best.rows);
  const double heapFree = perRow(best.heapFreeKb - best.heapFreeBeforeKb);
  const double cells = perRow(best.gridCellsKb);
  std::printf("  bytes a row at the dialog: heap in use %.0f (beyond the names), heap freed and kept %.0f, grid cells %.0f, "
              "the rest %.0f\n",
              heapInUse, heapFree, cells, beyondNames(best.rssKb) - heapInUse - heapFree - cells);
  // The resident set varies from run to run more than the times do.
  std::vector<double> bytesPerRow;
  for (const RunTimes& run : ours)
    bytesPerRow.push_back(((run.rssKb - run.rssBeforeListingKb) * 1024.0 - run.nameBytes) / std::max(1, run.rows));
  std::sort(bytesPerRow.begin(), bytesPerRow.end());
  std::printf("  bytes a row beyond the names over the runs: least %.0f, median %.0f, most %.0f\n", bytesPerRow.front(),
              bytesPerRow[bytesPerRow.size() / 2], bytesPerRow.back());
}

} // namespace

int main(int argc, char** argv) {
  foliant::bench::useBuiltPropertyModule();
  foliant::ApplyProcessSettings();  // as the program's main
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 3 && std::string(argv[1]) == "--child") return runChild(argc, argv, argv[2]);

  const std::string tree = argc > 1 ? argv[1] : "/tmp/foliant-bench-tree-plain";
  const std::string files = argc > 2 ? argv[2] : "200000";
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  // A tree that is there is listed as it is (a flat folder too); a missing one is made.
  if (!std::filesystem::is_directory(tree) && !bench::ensureTree(tree, files, false)) return 1;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // Offscreen always; under X as well when there is a display.
  std::vector<const char*> platforms = {"offscreen"};
  if (qEnvironmentVariableIsSet("DISPLAY")) platforms.push_back("xcb");

  bench::timeFind(tree);  // warm the cache
  for (const char* platform : platforms)
    if (!runOnce(self, tree, platform)) {
      std::fprintf(stderr, "the command-line run (%s) did not reach its save dialog\n", platform);
      return 1;
    }
  std::vector<double> finds;
  std::vector<std::vector<RunTimes>> ours(platforms.size());
  for (int i = 0; i < runs; ++i) {
    finds.push_back(bench::timeFind(tree));
    for (std::size_t p = 0; p < platforms.size(); ++p)
      if (const std::optional<RunTimes> run = runOnce(self, tree, platforms[p])) ours[p].push_back(*run);
  }
  std::sort(finds.begin(), finds.end());
  std::printf("%s: find -printf best %.3f s, median %.3f s, %d runs interleaved\n", tree.c_str(), finds.front(),
              finds[finds.size() / 2], runs);
  for (std::size_t p = 0; p < platforms.size(); ++p) {
    if (ours[p].empty()) return 1;
    report(platforms[p], ours[p], finds);
  }
  return 0;
}
