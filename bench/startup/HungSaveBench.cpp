// A save onto a share that stops answering, as the user waits for it: "foliantpro /y" of a
// folder served by the misbehaving file system of the tests (tests/tools/hostile-fs; root),
// whose write, fsync, rename or create never returns. While the save waits there the window
// is closed (WM_DELETE_WINDOW, as a window manager's close button sends it) or the progress's
// Cancel is pressed; measured from that to the program's end (the "/y" run ends with its
// save). Runs of the programs interleave, so a busy machine weighs on all alike; a program
// still running after the bound is killed and shown as "none".
//
// usage: bench_hung_save [--before PROGRAM] [--program PROGRAM] [--runs N] [--bound SECONDS]
//        needs DISPLAY with a window manager (tests/tools/with-xvfb.sh --wm); the program
//        is this build's unless --program names another.

#include "bench/support/BenchTiming.h"
#include "tests/support/HungSaveUnderX.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace foliant::bench {
namespace {

struct Figures {
  std::vector<double> seconds; // one per run; -1 when the program did not end
};

std::string shown(const std::vector<double>& runs, double bound) {
  std::vector<double> ended;
  for (const double s : runs)
    if (s >= 0)
      ended.push_back(s);
  char text[96];
  if (ended.empty()) {
    std::snprintf(text, sizeof text, "none in %.0f s (%zu runs)", bound, runs.size());
    return text;
  }
  std::sort(ended.begin(), ended.end());
  // The median over every run, a run that never ended counting as the longest.
  std::vector<double> all = runs;
  for (double& s : all)
    if (s < 0)
      s = 1e9;
  std::sort(all.begin(), all.end());
  const double median = all[all.size() / 2];
  if (median >= 1e9)
    std::snprintf(text, sizeof text, "%.2f / none (%zu of %zu ended)", ended.front(), ended.size(), runs.size());
  else
    std::snprintf(text, sizeof text, "%.2f / %.2f s (%zu of %zu ended)", ended.front(), median, ended.size(), runs.size());
  return text;
}

} // namespace
} // namespace foliant::bench

int main(int argc, char** argv) {
  using namespace foliant;
  std::map<std::string, std::string> programs = {{"after", FOLIANT_BUILT_PROGRAM}};
  int runs = 3;
  double bound = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--before") == 0)
      programs["before"] = argv[i + 1];
    else if (std::strcmp(argv[i], "--program") == 0)
      programs["after"] = argv[i + 1];
    else if (std::strcmp(argv[i], "--runs") == 0)
      runs = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--bound") == 0)
      bound = std::atof(argv[i + 1]);
  }
  if (std::getenv("DISPLAY") == nullptr || ::geteuid() != 0) {
    std::fprintf(stderr, "bench_hung_save: run as root through tests/tools/with-xvfb.sh --wm\n");
    return 2;
  }
  std::map<std::string, bench::Figures> figures; // by "kind/stop/program"
  for (int run = 0; run < runs; ++run) {
    for (const test::HungCallKind& kind : test::kHungCalls) {
      for (const test::UserStop stop : {test::UserStop::Close, test::UserStop::Cancel}) {
        for (const auto& [name, program] : programs) {
          test::TempFolder temp("foliant-bench");
          test::HungSaveUnderX save(temp.path(), program);
          save.makeShare(kind);
          double seconds = -1;
          if (save.startSave(kind, false) && save.waitForTheHang(kind))
            seconds = save.stopAndTimeTheEnd(stop, std::chrono::milliseconds(static_cast<int>(bound * 1000)));
          else
            std::fprintf(stderr, "%s, %s, %s: %s\n", kind.folder, test::userStopName(stop), name.c_str(),
                         save.why().c_str());
          save.kill();
          figures[std::string(kind.folder) + "|" + test::userStopName(stop) + "|" + name].seconds.push_back(seconds);
        }
      }
    }
  }
  std::printf("A save waiting on a share whose call never returns: from the close or Cancel to the program's "
              "end,\nbest / median of %d interleaved runs (seconds)\n\n", runs);
  std::printf("%-12s %-7s", "call", "action");
  for (const auto& [name, program] : programs)
    std::printf("  %-32s", name.c_str());
  std::printf("\n");
  for (const test::HungCallKind& kind : test::kHungCalls) {
    for (const test::UserStop stop : {test::UserStop::Close, test::UserStop::Cancel}) {
      std::printf("%-12s %-7s", kind.folder, test::userStopName(stop));
      for (const auto& [name, program] : programs)
        std::printf("  %-32s",
                    bench::shown(figures[std::string(kind.folder) + "|" + test::userStopName(stop) + "|" + name].seconds,
                                 bound)
                        .c_str());
      std::printf("\n");
    }
  }
  return 0;
}
