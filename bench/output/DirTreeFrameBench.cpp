// The Dir Tree tab over the benchmark tree (bench/support/DirTreeBenchTree.h, made when
// missing: 202,050 entries with one file a folder, 1,002,050 with nine): the window's
// longest stall (a 5 ms timer on the window's thread) from typing the folder to a complete
// tab (scan on its worker, tree view fully expanded, rich edit filled); the tree view's
// collapse all and expand all, collapsing the first folder and expanding its subtree again,
// the keys "-", "+" and "*" on the first folder, a letter no name starts with, ASCII and not
// (the keyboard search reads every row), a resize of the window, a screen reader's walk of
// the tree's children, a rescan, and a switch to another tab and back; then each
// output: "Copy Text", "Save" as RTF, text, XML and PDF, and the PDF preview up to its
// window (PDF_OUTPUTS 0 leaves the two PDF paths out: at 10^6 lines they take minutes).
// Each path runs REPEATS times, interleaved; best and median of the stall and of the time.
// The source builds against older trees too (their view is a plain tree view), so one copy
// measures before and after.
//
// usage: bench_dirtree_frame [TREE [REPEATS [FILES_PER_FOLDER [PDF_OUTPUTS [ONLY]]]]]
//        (defaults /tmp/foliant-dirtree-tree, 3, 1, 1, all paths; offscreen)
// ONLY: the paths whose names hold one of these comma-separated words (the Enter always runs
// first, as it makes the tab). FOLIANT_BENCH_DEAD_FOLDER adds a folder that does not answer.

#include "app/FoliantApplication.h"
#include "app/TForm1.h"
#include "app/core/ProcessSettings.h"
#include "app/dirtree/TDirTreeFrame.h"
#include "app/dirtree/TTreeViewEx.h"
#include "app/reportpreview/TReportPreviewForm.h"
#include "bench/support/BenchTiming.h"
#include "bench/support/DirTreeBenchTree.h"
#include "bench/support/SilentMessages.h"
#include "bench/support/StallMeter.h"
#include "output/dirtree/IDirTreeHost.h"
#include "output/dirtree/TDirTreeController.h"
#include "platform/os/TaskbarProgressSink.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace foliant;
namespace fs = std::filesystem;

struct Run {
  bench::StallFigures stall;
  double seconds = 0;
};

// Whether the tab is complete: the scan ended and, where the rich edit's text is made on a
// worker, that too.
bool tabComplete(TDirTreeFrame& frame) {
  const auto textPending = [](auto& f) {
    if constexpr (requires { f.textPending(); })
      return f.textPending();
    else
      return false;
  };
  return !frame.controller().scanning() && !textPending(frame);
}

// The tree view's commands, by the names the view has (templates, so that only the names
// the view has are looked up).
template <class View> void collapseAll(View& view) {
  if constexpr (requires { view.collapseAllRows(); })
    view.collapseAllRows();
  else
    view.collapseAll();
}
template <class View> void expandAll(View& view) {
  if constexpr (requires { view.expandAllRows(); })
    view.expandAllRows();
  else
    view.expandAll();
}
template <class View> void collapseFirst(View& view) {
  if constexpr (requires { view.collapseRow(0); })
    view.collapseRow(0);
  else
    view.collapse(view.model()->index(0, 0));
}
template <class View> void expandFirstRecursively(View& view) {
  if constexpr (requires { view.expandRowRecursively(0); })
    view.expandRowRecursively(0);
  else
    view.expandRecursively(view.model()->index(0, 0));
}

// A key typed on the tree view with its first row current, as the keyboard gives it.
void typeOnFirstRow(QAbstractItemView& view, Qt::Key key, const char* text) {
  view.setCurrentIndex(view.model()->index(0, 0));
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromUtf8(text));
  QCoreApplication::sendEvent(&view, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromUtf8(text));
  QCoreApplication::sendEvent(&view, &release);
}

// Closes each report preview as soon as it is shown.
class PreviewCloser : public QObject {
protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<TReportPreviewForm*>(watched))
      QTimer::singleShot(0, static_cast<QWidget*>(watched), &QWidget::close);
    return false;
  }
};

} // namespace

int main(int argc, char** argv) {
  ApplyProcessSettings(); // as the program's main
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string tree = argc > 1 ? argv[1] : "/tmp/foliant-dirtree-tree";
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const int filesPerFolder = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  const bool pdfOutputs = argc > 4 ? std::atoi(argv[4]) != 0 : true;
  const QStringList only = argc > 5 ? QString::fromUtf8(argv[5]).split(u',', Qt::SkipEmptyParts) : QStringList();
  bench::makeDirTreeBenchTree(tree, filesPerFolder);
  FoliantApplication app(argc, argv);
  TForm1::StartupOptions options;
  options.settingsFile = fs::temp_directory_path() / "foliant-dirtree-bench.xml";
  options.messages = std::make_shared<bench::SilentMessages>();
  TForm1 form(std::move(options));
  const fs::path out = fs::temp_directory_path() / "foliant-dirtree-frame-out";
  TDirTreeFrame::Hooks hooks;
  hooks.saveDialog = [&](const TDirTreeSaveDialog& dialog) {
    return std::optional<fs::path>(out.string() + "." + dialog.defaultExtension);
  };
  hooks.shellOpen = [](const std::string&, const std::string&) { return 42; };
  TDirTreeFrame& frame = TDirTreeFrame::install(form, std::move(hooks));
  frame.cbDirTreeSearchSubfolders->setChecked(true);
  // The tab scans only while it is shown; the window is shown, so the tree view paints.
  form.controls().PageControl1->setCurrentWidget(form.controls().tsDirTree);
  form.show();
  PreviewCloser closer;
  app.installEventFilter(&closer);

  bench::StallMeter stalls;
  // Runs `act` from the event loop with the meter going, until `done` holds, and on for
  // 100 ms more, so that what the views lay out and paint later counts too. The time is
  // until `done`.
  const auto measure = [&](const std::function<void()>& act, const std::function<bool()>& done) {
    QTimer watcher;
    watcher.setInterval(1);
    double doneAt = -1;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (doneAt < 0 && done())
        doneAt = stalls.elapsedSeconds();
      if (doneAt >= 0 && stalls.elapsedSeconds() > doneAt + 0.1)
        app.quit();
    });
    QTimer::singleShot(0, [&] {
      stalls.start();
      act();
      watcher.start();
    });
    app.exec();
    return Run{stalls.stop(), doneAt};
  };
  const auto save = [&](TDirTreeExportIndex format) {
    frame.cbDirTreeExportType->setCurrentIndex(format);
    return measure([&] { frame.btnDirTreeSave->click(); }, [] { return true; });
  };
  const auto key = [&](Qt::Key pressed, const char* text) {
    return measure([&] { typeOnFirstRow(*frame.FileTree, pressed, text); }, [] { return true; });
  };
  std::vector<std::pair<std::string, std::function<Run()>>> paths{
      {"tab complete after Enter",
       [&] {
         frame.peDir->clear();
         return measure([&] { frame.peDir->setText(QString::fromStdString(tree)); }, [&] { return tabComplete(frame); });
       }},
      {"collapse all", [&] { return measure([&] { collapseAll(*frame.FileTree); }, [] { return true; }); }},
      {"expand all", [&] { return measure([&] { expandAll(*frame.FileTree); }, [] { return true; }); }},
      {"collapse the first folder",
       [&] { return measure([&] { collapseFirst(*frame.FileTree); }, [] { return true; }); }},
      {"expand its subtree (*)",
       [&] { return measure([&] { expandFirstRecursively(*frame.FileTree); }, [] { return true; }); }},
      {"key - on the first folder", [&] { return key(Qt::Key_Minus, "-"); }},
      {"key + on the first folder", [&] { return key(Qt::Key_Plus, "+"); }},
      {"key * on the first folder", [&] { return key(Qt::Key_Asterisk, "*"); }},
      // No name starts with it: the keyboard search looks at every row.
      {"key q (search, no match)", [&] { return key(Qt::Key_Q, "q"); }},
      // A letter outside ASCII, which no name starts with.
      {"key \u00e9 (search, no match)", [&] { return key(Qt::Key_Eacute, "\u00e9"); }},
      // Wider and narrower by turns, as a drag of the window's edge gives steps (the text
      // pane itself: a window manager may hold the window's size).
      {"resize the window",
       [&] {
         static int step = 0;
         const int change = (step++ % 2 == 0) ? 60 : -60;
         return measure(
             [&] {
               form.resize(form.width() + change, form.height());
               frame.reTree->resize(frame.reTree->width() + change, frame.reTree->height());
             },
             [] { return true; });
       }},
      // What a screen reader asks of the tree: its children, each one's name, level and states.
      {"screen reader's walk",
       [&] {
         return measure(
             [&] {
               QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(frame.FileTree);
               const int children = tree->childCount();
               for (int i = 0; i < children; ++i) {
                 QAccessibleInterface* row = tree->child(i);
                 (void)row->text(QAccessible::Name);
                 (void)row->text(QAccessible::Description);
                 (void)row->state();
               }
             },
             [] { return true; });
       }},
      {"rescan (Hidden Files)",
       [&] {
         return measure([&] { frame.cbDirTreeHidden->click(); }, [&] { return tabComplete(frame); });
       }},
      {"other tab and back",
       [&] {
         QTabWidget* pages = form.controls().PageControl1;
         return measure(
             [&] {
               pages->setCurrentIndex(0);
               QTimer::singleShot(0, [&] { pages->setCurrentWidget(form.controls().tsDirTree); });
             },
             [&] { return pages->currentWidget() == form.controls().tsDirTree && tabComplete(frame); });
       }},
      {"Copy Text", [&] { return measure([&] { frame.btnDirTreeClipboard->click(); }, [] { return true; }); }},
      {"Save as RTF", [&] { return save(dtRTF); }},
      {"Save as text", [&] { return save(dtText); }},
      {"Save as XML", [&] { return save(dtXML); }},
  };
  // A folder on a share that stopped answering (FOLIANT_BENCH_DEAD_FOLDER, e.g. one whose
  // reading hangs under tests/tools/hostile-fs): typed into the box until the scan has given
  // up on it, and typed then cancelled after 0.3 s (the time less 0.3 s is the Cancel's).
  if (const char* dead = std::getenv("FOLIANT_BENCH_DEAD_FOLDER")) {
    const QString folder = QString::fromUtf8(dead);
    const auto scanEnded = [&] { return !frame.controller().scanning(); };
    paths.emplace_back("dead folder typed", [&, folder] {
      frame.peDir->clear();
      return measure([&] { frame.peDir->setText(folder); }, scanEnded);
    });
    paths.emplace_back("dead folder, Cancel at 0.3 s", [&, folder] {
      frame.peDir->clear();
      return measure(
          [&] {
            frame.peDir->setText(folder);
            QTimer::singleShot(300, [&] { frame.btnCancel->click(); });
          },
          [&] { return stalls.elapsedSeconds() > 0.3 && scanEnded(); });
    });
  }
  if (pdfOutputs) {
    paths.emplace_back("Save as PDF", [&] { return save(dtPDF); });
    paths.emplace_back("Preview as PDF", [&] {
      frame.cbDirTreeExportType->setCurrentIndex(dtPDF);
      return measure([&] { frame.btnDirTreePreview->click(); }, [] { return true; });
    });
  }
  if (!only.isEmpty())
    std::erase_if(paths, [&](const auto& path) {
      const QString name = QString::fromStdString(path.first);
      return path.first != "tab complete after Enter" &&
             std::none_of(only.begin(), only.end(), [&](const QString& word) { return name.contains(word); });
    });
  std::map<std::string, std::vector<Run>> runs;
  for (int r = 0; r < repeats; ++r)
    for (const auto& [name, path] : paths) {
      runs[name].push_back(path());
      std::fflush(stdout);
    }
  std::printf("Dir Tree of %s (%s); best / median of %d\n", tree.c_str(), qPrintable(form.DirTreeStatusText), repeats);
  for (const auto& [name, path] : paths) {
    std::vector<bench::StallFigures> stall;
    std::vector<double> seconds;
    for (const Run& run : runs[name]) {
      stall.push_back(run.stall);
      seconds.push_back(run.seconds);
    }
    std::printf("%-26s %s   time %6.2f / %6.2f s\n", name.c_str(), bench::stallSummary(stall).c_str(),
                *std::min_element(seconds.begin(), seconds.end()), bench::median(seconds));
  }
  for (const char* extension : {".rtf", ".txt", ".xml", ".pdf"})
    fs::remove(out.string() + extension);
  return 0;
}
