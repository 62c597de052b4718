#pragma once
// The main window as the listing controller sees it, without a display: it records what
// the controller does and answers with what a test sets.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

#include "app/core/EventWait.h"
#include "app/listing/IListingWindow.h"
#include "app/listing/TListingController.h"
#include "tests/support/EventGuard.h"

namespace foliant::test {

class FakeListingWindow : public IListingWindow {
public:
  TListingControls controls;
  TFolderLocation folder;
  bool idle = true;
  bool sizeColumn = true;
  bool answerYes = true;
  std::map<int, QString> panels;
  std::vector<QString> messages;
  std::vector<QString> events;  // the hooks called, in order
  TListingController* controller = nullptr;

  TListingControls listingControls() const override { return controls; }
  TFolderLocation selectedFolder() const override { return folder; }
  bool isIdle() const override { return idle; }
  bool sizeColumnShown() const override { return sizeColumn; }
  void processStarted() override {
    idle = false;
    events.push_back("started");
  }
  void processCompleted() override {
    idle = true;
    panels[1] = QStringLiteral("Ready...");
    events.push_back("completed");
  }
  void setStatusText(int panel, const QString& text) override { panels[panel] = text; }
  void showMessage(const QString& text) override { messages.push_back(text); }
  bool confirmWarning(const QString& text, const QString& caption) override {
    events.push_back("confirm " + caption + ": " + text);
    return answerYes;
  }
  void setBoxChecked(TListingBox box, bool checked) override {
    (box == TListingBox::Subfolders ? controls.subfolders : controls.folderSizes) = checked;
    events.push_back(QStringLiteral("box %1 %2").arg(box == TListingBox::Subfolders ? "Subfolders" : "FolderSizes").arg(checked));
    if (controller != nullptr) controller->SlowWarning(box, checked);
  }
  void setSearchMode(bool fileListShown) override {
    events.push_back(fileListShown ? "search mode" : "shell mode");
  }
  void setDatePickerTimesToMidnight() override {}
  void setTreeShowsHidden(bool show) override { events.push_back(QStringLiteral("tree hidden %1").arg(show)); }
  void fileListEnded() override { events.push_back("file list ended"); }
  void shellListPopulated() override { events.push_back("shell list populated"); }
  void commandLineRunEnded() override { events.push_back("command line save"); }
  void restoreReverseSort() override { events.push_back("reverse sort restored"); }
};

// Runs the event loop until `done` holds; false when `ms` (the guard) have passed first.
inline bool waitUntil(const std::function<bool()>& done, int ms = kEventGuardMs) {
  QElapsedTimer waited;
  waited.start();
  QTimer wake;  // looks at `done` again when no event comes (a worker's state may change quietly)
  wake.start(10);
  while (!done()) {
    if (waited.elapsed() > ms) return false;
    waitForEvents(done);
  }
  return true;
}

} // namespace foliant::test
