// The command-line run as a user meets it: "foliantpro /y TREE" from the start of the
// process until the save dialog is asked for, against find(1) printing path, size and time
// of every entry of the same warm tree. Each run is a fresh process (this program again,
// with --child) holding the real main window with every part installed; the save request
// ends it. Also prints where the time goes: start-up to the shown window, the listing, and
// the grid fill up to the save request, in wall time and in the user-interface thread's
// processor time (steadier than wall time on a loaded machine).
//
// usage: bench_commandline_run [TREE [FILES [RUNS]]]
//        (default /tmp/foliant-bench-tree-plain, 200000 files, 5 runs; the tree is made
//        with tools/make_tree.py, without --odd, when missing)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FoliantApplication.h"
#include "app/MainWindowParts.h"
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/UnityLauncherEntry.h"
#include "app/core/ProcessSettings.h"
#include "app/listing/TListingController.h"
#include "app/outputs/TFormOutputs.h"
#include "bench/support/BenchTiming.h"
#include "bench/support/BenchTree.h"
#include "bench/support/SilentMessages.h"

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

// One run in this process: prints "shown listed asked" (monotonic clock readings in seconds),
// the thread's processor time and page faults at the same three moments and the listed row
// count once the save dialog is asked for, then ends at once.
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
  Moment shown, listed;
  // The same save the outputs plug in, with the end of the listing noted first.
  parts.listing.setCommandLineSave([&] {
    listed = Moment::now();
    parts.outputs.commandLineSave();
  });
  parts.outputs.SaveDialog = [&](const TSaveDialogRequest&) -> std::optional<std::filesystem::path> {
    const Moment asked = Moment::now();
    std::printf("%.6f %.6f %.6f %.6f %.6f %.6f %ld %ld %ld %d\n", sinceEpoch(shown.wall), sinceEpoch(listed.wall),
                sinceEpoch(asked.wall), shown.cpu, listed.cpu, asked.cpu, shown.faults, listed.faults, asked.faults,
                parts.listing.controller().fileList().rowCount());
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove(settings, ignored);
    _exit(0);
  };
  form.show();
  shown = Moment::now();
  return app.exec();
}

struct RunTimes {
  double total = 0;     // process start to the save request
  double startUp = 0;   // to the shown window
  double listing = 0;   // to the end of the listing
  double fill = 0;      // the grid fill, to the save request
  double startUpCpu = 0, listingCpu = 0, fillCpu = 0;  // the user-interface thread's share
  long startUpFaults = 0, listingFaults = 0, fillFaults = 0;
  int rows = 0;
};

std::optional<RunTimes> runOnce(const std::string& self, const std::string& tree) {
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
  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  const bool spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (!spawned) {
    close(out[0]);
    return std::nullopt;
  }
  std::string line;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  double shown = 0, listed = 0, asked = 0, shownCpu = 0, listedCpu = 0, askedCpu = 0;
  long shownFaults = 0, listedFaults = 0, askedFaults = 0;
  RunTimes times;
  if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %ld %ld %ld %d", &shown, &listed, &asked, &shownCpu,
                  &listedCpu, &askedCpu, &shownFaults, &listedFaults, &askedFaults, &times.rows) != 10)
    return std::nullopt;
  const double begun = sinceEpoch(start);
  times.total = asked - begun;
  times.startUp = shown - begun;
  times.listing = listed - shown;
  times.fill = asked - listed;
  times.startUpCpu = shownCpu;
  times.listingCpu = listedCpu - shownCpu;
  times.fillCpu = askedCpu - listedCpu;
  times.startUpFaults = shownFaults;
  times.listingFaults = listedFaults - shownFaults;
  times.fillFaults = askedFaults - listedFaults;
  return times;
}

} // namespace

int main(int argc, char** argv) {
  foliant::ApplyProcessSettings();  // as the program's main
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 3 && std::string(argv[1]) == "--child") return runChild(argc, argv, argv[2]);

  const std::string tree = argc > 1 ? argv[1] : "/tmp/foliant-bench-tree-plain";
  const std::string files = argc > 2 ? argv[2] : "200000";
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  if (!bench::ensureTree(tree, files, false)) return 1;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

  bench::timeFind(tree);  // warm the cache
  if (!runOnce(self, tree)) {
    std::fprintf(stderr, "the command-line run did not reach its save\n");
    return 1;
  }
  std::vector<double> finds;
  std::vector<RunTimes> ours;
  for (int i = 0; i < runs; ++i) {
    finds.push_back(bench::timeFind(tree));
    if (const std::optional<RunTimes> run = runOnce(self, tree)) ours.push_back(*run);
  }
  if (ours.empty()) return 1;
  std::sort(finds.begin(), finds.end());
  std::sort(ours.begin(), ours.end(), [](const RunTimes& a, const RunTimes& b) { return a.total < b.total; });
  const RunTimes& best = ours.front();
  const RunTimes& median = ours[ours.size() / 2];
  std::printf("command-line run \"/y\" to the save request, %d rows listed, %d runs\n", best.rows, runs);
  std::printf("  find -printf: best %.3f s, median %.3f s\n", finds.front(), finds[finds.size() / 2]);
  std::printf("  ours:         best %.3f s, median %.3f s   ratio (best) %.2f, (median) %.2f\n", best.total,
              median.total, best.total / finds.front(), median.total / finds[finds.size() / 2]);
  std::printf("  best run: start-up to the shown window %.3f s, listing %.3f s, grid fill %.3f s\n", best.startUp,
              best.listing, best.fill);
  const auto fewest = [&](double RunTimes::*part) {
    double least = ours.front().*part;
    for (const RunTimes& run : ours) least = std::min(least, run.*part);
    return least;
  };
  std::printf("  user-interface thread's processor time (least of the runs): start-up %.3f s, listing %.3f s, "
              "grid fill %.3f s\n",
              fewest(&RunTimes::startUpCpu), fewest(&RunTimes::listingCpu), fewest(&RunTimes::fillCpu));
  std::printf("  its page faults in the best run: start-up %ld, listing %ld, grid fill %ld\n", best.startUpFaults,
              best.listingFaults, best.fillFaults);
  return 0;
}
