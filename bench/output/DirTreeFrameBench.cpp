// The Dir Tree tab over the benchmark tree (made by bench_dirtree): the time from typing the
// folder to a complete tab (scan on its worker, tree view fully expanded, rich edit filled),
// and the longest stall of a 5 ms timer on the window's thread meanwhile and in each step
// the window does itself.
//
// usage: bench_dirtree_frame [TREE]   (default /tmp/foliant-dirtree-tree; offscreen)

#include "app/FoliantApplication.h"
#include "app/TForm1.h"
#include "bench/support/SilentMessages.h"
#include "platform/os/TaskbarProgressSink.h"
#include "app/dirtree/TDirTreeFrame.h"
#include "bench/support/StallMeter.h"
#include "output/dirtree/TDirTreeController.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <filesystem>

namespace {

using namespace foliant;

} // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string tree = argc > 1 ? argv[1] : "/tmp/foliant-dirtree-tree";
  if (!std::filesystem::exists(tree)) {
    std::fprintf(stderr, "no tree at %s: run bench_dirtree first\n", tree.c_str());
    return 1;
  }
  FoliantApplication app(argc, argv);
  TForm1::StartupOptions options;
  options.settingsFile = std::filesystem::temp_directory_path() / "foliant-dirtree-bench.xml";
  options.messages = std::make_shared<bench::SilentMessages>();
  TForm1 form(std::move(options));
  TDirTreeFrame& frame = TDirTreeFrame::install(form);
  frame.cbDirTreeSearchSubfolders->setChecked(true);

  bench::StallMeter stalls;
  QTimer watcher;
  watcher.setInterval(1);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (!frame.controller().scanning())
      app.quit();
  });
  QTimer::singleShot(0, [&] {
    stalls.start();
    frame.peDir->setText(QString::fromStdString(tree));
    watcher.start();
  });
  app.exec();
  // The step that completed the tab ran after the last tick.
  const double longestMs = stalls.stopMs();
  std::printf("tab complete   %8.3f s  longest stall %7.1f ms  %s\n", stalls.elapsedSeconds(), longestMs,
              qPrintable(form.DirTreeStatusText));
  std::fflush(stdout);
  return 0;
}
