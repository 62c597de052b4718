// The Save dialog on a real X display beside a share that stopped answering: run by the tests
// inside the mount namespace of tests/tools/hostile-fs, on a private X server.
//
//   save_dialog_probe DEAD_PATH FOLDER SHOT
//
// "typed": in FOLDER (healthy), types DEAD_PATH (a file in a folder of the share whose lookups
// hang) into the name box key by key and presses Return; once the dialog says the disk did not
// answer, saves a picture of the screen in SHOT, closes the box and presses Cancel.
// "return": in FOLDER (which holds a link to the share), types a name and presses Return.
//
//   save_dialog_probe list FOLDER OTHER SHOT
//
// "list": shows FOLDER (types CSV|*.csv|All Files|*, the first chosen); once its listing has
// ended prints "listed: NAME|NAME..." and "note: TEXT" (the line under the list), saves a
// picture of the screen in SHOT, types OTHER and presses Return, and once OTHER's entries
// show prints "then: NAME|NAME..." and presses Cancel.
//
// Prints, for each case, "CASE: stall N ms, cpu N ms, ended N ms, RESULT": the window thread's
// longest gap between two turns while the dialog was open, its most processor time in one turn
// (StallMeter), and the time from the last key (Cancel, or Return) to the dialog's return
// ("list": to OTHER's entries shown). Exits 3 when an awaited window or listing did not come.
#include <QApplication>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QElapsedTimer>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "app/SaveFileDialog.h"
#include "bench/support/StallMeter.h"
#include "tests/support/EventGuard.h"

namespace {

using foliant::bench::StallMeter;

// Calls `act` with the modal window of type T (named `name` if given) once it shows, from the
// event loop.
template <class T>
void whenShown(const std::function<void(T&)>& act, const char* name = nullptr) {
  auto* timer = new QTimer;
  auto* waited = new QElapsedTimer;
  waited->start();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, waited, act, name] {
    if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        window != nullptr && window->isVisible() && (name == nullptr || window->objectName() == name)) {
      timer->stop();
      timer->deleteLater();
      delete waited;
      act(*window);
    } else if (waited->elapsed() > foliant::test::kEventGuardMs) {
      std::fprintf(stderr, "no window came\n");
      std::exit(3);
    }
  });
  timer->start();
}

struct Run {
  StallMeter meter;
  foliant::bench::StallFigures before;  // before a pause of the meter
  QElapsedTimer sinceLastKey;
  bool told = false;
};

void typeAndEnter(QDialog& dialog, const QString& text, Run& run) {
  auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  nameBox->clear();
  QTest::keyClicks(nameBox, text, Qt::NoModifier, 10);
  run.sinceLastKey.start();
  QTest::keyClick(nameBox, Qt::Key_Return);
}

void report(const char* name, Run& run, const std::optional<std::filesystem::path>& chosen) {
  const double ended = static_cast<double>(run.sinceLastKey.nsecsElapsed()) / 1e6;
  const foliant::bench::StallFigures after = run.meter.stop();
  const double stall = std::max(run.before.wallMs, after.wallMs);
  const double cpu = std::max(run.before.cpuMs, after.cpuMs);
  std::printf("%s: stall %.0f ms, cpu %.0f ms, ended %.0f ms, %s%s\n", name, stall, cpu, ended,
              chosen ? ("saved " + chosen->filename().string()).c_str() : "cancelled", run.told ? ", told" : "");
  std::fflush(stdout);
}

// Calls `act` once `ready` holds, from the event loop.
void when(const std::function<bool()>& ready, const std::function<void()>& act) {
  auto* timer = new QTimer;
  auto* waited = new QElapsedTimer;
  waited->start();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, waited, ready, act] {
    if (ready()) {
      timer->stop();
      timer->deleteLater();
      delete waited;
      act();
    } else if (waited->elapsed() > foliant::test::kEventGuardMs) {
      std::fprintf(stderr, "the listing did not come\n");
      std::exit(3);
    }
  });
  timer->start();
}

// The names the dialog's list shows, in its order.
QString shownNames(const QDialog& dialog) {
  const QAbstractItemModel* model = dialog.findChild<QListView*>(QStringLiteral("listView"))->model();
  QStringList names;
  for (int row = 0; row < model->rowCount(); ++row) names << model->index(row, 0).data().toString();
  return names.join(u'|');
}

// The "list" case: a folder's listing, then another's after Return on its path.
int listFolders(const std::filesystem::path& folder, const QString& other, const QString& shot) {
  const foliant::SaveDialogRequest request{.fileName = "File List", .defaultExtension = "csv",
                                           .filter = "CSV|*.csv|All Files|*", .folder = folder};
  Run run;
  whenShown<QDialog>([&](QDialog& dialog) {
    run.meter.start();
    auto* note = dialog.findChild<QLabel*>(QStringLiteral("listingNote"));
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    // The rows and the note under the list come in one turn.
    when([list] { return list->model()->rowCount() > 0; }, [&, note, list] {
      std::printf("listed: %s\nnote: %s\n", qPrintable(shownNames(dialog)), qPrintable(note->text()));
      // The picture is the probe's own work on the window's thread: not measured.
      run.before = run.meter.stop();
      QApplication::primaryScreen()->grabWindow(0).save(shot);
      run.meter.start();
      typeAndEnter(dialog, other, run);
      auto* lookIn = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
      when([lookIn, list, other] { return lookIn->currentText() == other && list->model()->rowCount() > 0; }, [&] {
        // Reading the names back is the probe's own work: not measured.
        report("list", run, std::nullopt);
        std::printf("then: %s\n", qPrintable(shownNames(dialog)));
        dialog.reject();
      });
    });
  }, "DlgSave");
  return foliant::RunSaveDialog(nullptr, request) ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "list") {
    QApplication app(argc, argv);
    return listFolders(argv[2], QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
  }
  if (argc != 4) return 2;
  QApplication app(argc, argv);
  const QString deadPath = QString::fromLocal8Bit(argv[1]);
  const std::filesystem::path folder = argv[2];
  const QString shot = QString::fromLocal8Bit(argv[3]);
  const foliant::SaveDialogRequest request{.fileName = "File List", .defaultExtension = "csv",
                                           .filter = "CSV|*.csv", .folder = folder};
  {
    Run run;
    whenShown<QDialog>([&](QDialog& dialog) {
      run.meter.start();
      typeAndEnter(dialog, deadPath, run);
      whenShown<QMessageBox>([&](QMessageBox& box) {
        run.told = box.text().contains(QStringLiteral("did not answer"));
        // The picture is the probe's own work on the window's thread: not measured.
        run.before = run.meter.stop();
        (void)QTest::qWaitForWindowExposed(&box);
        QApplication::primaryScreen()->grabWindow(0).save(shot);
        run.meter.start();
        box.close();
        whenShown<QDialog>([&](QDialog& shown) {
          auto* buttons = shown.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
          run.sinceLastKey.start();
          QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        }, "DlgSave");
      });
    }, "DlgSave");
    const std::optional<std::filesystem::path> chosen = foliant::RunSaveDialog(nullptr, request);
    report("typed", run, chosen);
  }
  {
    Run run;
    whenShown<QDialog>([&](QDialog& dialog) {
      run.meter.start();
      typeAndEnter(dialog, QStringLiteral("list"), run);
    }, "DlgSave");
    const std::optional<std::filesystem::path> chosen = foliant::RunSaveDialog(nullptr, request);
    report("return", run, chosen);
  }
  return 0;
}
