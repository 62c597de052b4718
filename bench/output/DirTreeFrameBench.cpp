// The Dir Tree tab over the benchmark tree (made by bench_dirtree): the time from typing the
// folder to a complete tab (scan on its worker, tree view fully expanded, rich edit filled),
// and the longest stall of a 5 ms timer on the window's thread meanwhile and in each step
// the window does itself; then the same for "Save" as PDF (layout and writing, under the
// progress dialog).
//
// usage: bench_dirtree_frame [TREE [PDF]]   (defaults /tmp/foliant-dirtree-tree,
//                                            /tmp/foliant-dirtree-frame.pdf; offscreen)

#include "app/FoliantApplication.h"
#include "app/TForm1.h"
#include "bench/support/SilentMessages.h"
#include "platform/os/TaskbarProgressSink.h"
#include "app/dirtree/TDirTreeFrame.h"
#include "bench/support/StallMeter.h"
#include "output/dirtree/IDirTreeHost.h"
#include "output/dirtree/TDirTreeController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <optional>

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
  const std::filesystem::path pdf = argc > 2 ? argv[2] : "/tmp/foliant-dirtree-frame.pdf";
  TDirTreeFrame::Hooks hooks;
  hooks.saveDialog = [&](const TDirTreeSaveDialog&) { return std::optional<std::filesystem::path>(pdf); };
  TDirTreeFrame& frame = TDirTreeFrame::install(form, std::move(hooks));
  frame.cbDirTreeSearchSubfolders->setChecked(true);
  // The tab scans only while it is shown.
  form.controls().PageControl1->setCurrentWidget(form.controls().tsDirTree);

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

  frame.cbDirTreeExportType->setCurrentIndex(dtPDF);
  QTimer::singleShot(0, [&] {
    stalls.start();
    frame.btnDirTreeSave->click();
    app.quit();
  });
  app.exec();
  const double saveStallMs = stalls.stopMs();
  std::printf("PDF saved      %8.3f s  longest stall %7.1f ms at %.2f s  %.1f MB\n", stalls.elapsedSeconds(), saveStallMs, stalls.longestAtSeconds(),
              static_cast<double>(std::filesystem::file_size(pdf)) / 1e6);
  return 0;
}
