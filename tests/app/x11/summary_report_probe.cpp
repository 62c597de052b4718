// The directory summary report of the real main window on a real X display, over a share that
// stops answering: run by the tests inside the mount namespace of tests/tools/hostile-fs, on a
// private X server.
//
//   summary_report_probe FOLDER SETTINGS REPORT SHOT FIGURES
//
// Lists FOLDER recursively as "/y FOLDER" does; at the listing's end, in place of the run's
// save, makes the summary report's text (saved as REPORT, no dialog) three times:
//   "made":   to its end, the folder that does not answer given up;
//   "cancel": once one more thread of the program waits on the share than before the report,
//             saves a picture of the screen in SHOT and presses the progress's Cancel;
//   "close":  the same, but closes the window, which ends the program.
// Writes to FIGURES, for each, "CASE: stall N ms, cpu N ms, ended N ms, RESULT": the window thread's
// longest gap between two turns while the report ran, its most processor time in one turn
// (StallMeter), and the time to the report's end from the command ("made"), from the Cancel,
// or from the close to the end of the window ("closed"); then "exit: N ms" from the close to
// the program's exit handlers (a thread stuck on a share whose calls ignore kills keeps the
// process from being reaped after that, until the share answers or goes). Exits 3 when the
// report never came to wait on the share.
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/FoliantApplication.h"
#include "app/MainWindowParts.h"
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/outputs/TFormOutputs.h"
#include "bench/support/StallMeter.h"
#include "output/commands/OutputCodes.h"
#include "platform/os/TaskbarProgressSink.h"
#include "tests/support/EventGuard.h"

namespace {

using namespace foliant;
namespace fs = std::filesystem;

// The kernel stacks of this process's threads (root).
std::vector<std::string> threadStacks() {
  std::vector<std::string> stacks;
  std::error_code error;
  for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task", error)) {
    std::ifstream stack(task.path() / "stack");
    stacks.emplace_back(std::istreambuf_iterator<char>(stack), std::istreambuf_iterator<char>());
  }
  return stacks;
}

// Threads of this process waiting on the share: for its answer, or behind a call of another
// thread that waits for one.
int threadsWaitingOnTheShare() {
  const std::vector<std::string> stacks = threadStacks();
  return static_cast<int>(std::count_if(stacks.begin(), stacks.end(), [](const std::string& stack) {
    return stack.find("request_wait_answer") != std::string::npos || stack.find("iterate_dir") != std::string::npos;
  }));
}

QElapsedTimer g_sinceClose;
std::FILE* g_figures = nullptr;

void reportTheExit() {
  if (g_sinceClose.isValid())
    std::fprintf(g_figures, "exit: %.0f ms\n", static_cast<double>(g_sinceClose.nsecsElapsed()) / 1e6);
  std::fflush(g_figures);
}

enum class Stop { None, Cancel, Close };

struct Probe {
  Probe(TForm1& form, TFormOutputs& outputs, QString shot) : form(form), outputs(outputs), shot(std::move(shot)) {}

  TForm1& form;
  TFormOutputs& outputs;
  QString shot;
  bench::StallMeter meter;
  bench::StallFigures before;  // before a pause of the meter
  QElapsedTimer sinceStop;

  // Makes the report, stopping it as `stop` says once it waits on the share. False when
  // it never did.
  bool run(const char* name, Stop stop) {
    const int waitingBefore = threadsWaitingOnTheShare();
    before = {};
    bool waited = stop == Stop::None;
    QTimer watch;
    QElapsedTimer watching;
    watching.start();
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QProgressDialog* progress = form.progressDialog();
      if (watching.elapsed() > test::kEventGuardMs) {
        watch.stop();
        if (progress != nullptr && progress->isVisible())
          progress->cancel();
        return;
      }
      auto* cancel = progress != nullptr ? progress->findChild<QPushButton*>("btnCancelOutput") : nullptr;
      if (cancel == nullptr || !cancel->isVisible() || threadsWaitingOnTheShare() <= waitingBefore)
        return;
      watch.stop();
      waited = true;
      // The picture is the probe's own work on the window's thread: not measured.
      before = meter.stop();
      (void)QTest::qWaitForWindowExposed(progress);
      QApplication::primaryScreen()->grabWindow(0).save(shot);
      meter.start();
      if (stop == Stop::Cancel) {
        sinceStop.start();
        QTest::mouseClick(cancel, Qt::LeftButton);
      } else {
        g_sinceClose.start();
        sinceStop.start();
        form.close();
      }
    });
    if (stop != Stop::None)
      watch.start();
    meter.start();
    sinceStop.start();
    const TOutputStatus status = outputs.btnReportClick(raTextSave);
    const bench::StallFigures after = meter.stop();
    const double ended = static_cast<double>(sinceStop.nsecsElapsed()) / 1e6;
    const char* result = status == TOutputStatus::Done ? "made" : status == TOutputStatus::Cancelled ? "cancelled" : "failed";
    std::fprintf(g_figures, "%s: stall %.0f ms, cpu %.0f ms, ended %.0f ms, %s\n", name, std::max(before.wallMs, after.wallMs),
                std::max(before.cpuMs, after.cpuMs), ended, result);
    std::fflush(g_figures);
    return waited;
  }
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 6)
    return 2;
  g_figures = std::fopen(argv[5], "w");
  if (g_figures == nullptr)
    return 2;
  std::atexit(reportTheExit);
  FoliantApplication app(argc, argv);
  const fs::path report = argv[3];
  TForm1::StartupOptions options;
  options.arguments = {"/y", argv[1]};
  options.settingsFile = argv[2];
  TForm1 form(std::move(options));
  const TMainWindowParts parts = installMainWindowParts(form);
  parts.outputs.SaveDialog = [&](const TSaveDialogRequest&) { return std::optional<fs::path>(report); };
  Probe probe(form, parts.outputs, QString::fromLocal8Bit(argv[4]));
  // As the run's save does, the reports run inside the listing's end; the run closes the
  // window after it.
  parts.listing.setCommandLineSave([&] {
    // The progress window's first showing (its native window made, its style applied) is the
    // window's work of its first output whatever it is, not the report's: done unmeasured.
    form.showProgress(1);
    (void)QTest::qWaitForWindowExposed(form.progressDialog());
    form.hideProgress();
    probe.run("made", Stop::None);
    if (!probe.run("cancel", Stop::Cancel) || !probe.run("close", Stop::Close)) {
      std::fprintf(stderr, "the report did not wait on the share; the threads' stacks:\n");
      for (const std::string& stack : threadStacks())
        std::fprintf(stderr, "%s\n", stack.c_str());
      std::exit(3);
    }
  });
  form.show();
  const int status = app.exec();
  if (g_sinceClose.isValid())
    std::fprintf(g_figures, "closed: %.0f ms\n", static_cast<double>(g_sinceClose.nsecsElapsed()) / 1e6);
  return status;
}
