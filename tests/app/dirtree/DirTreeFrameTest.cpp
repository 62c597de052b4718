// The Dir Tree tab driven in the main window: its controls, a scan through the window's
// event loop, Cancel, the status bar, the clipboard, the zoom and the outputs' dialogs.
#include "app/dirtree/TDirTreeFrame.h"

#include "app/SaveDialogFilter.h"
#include "app/TForm1.h"
#include "app/core/TaskbarProgress.h"
#include "app/dirtree/TDirTreeModel.h"
#include "app/dirtree/TTreeViewEx.h"
#include "output/dirtree/TDirTreeController.h"
#include "platform/os/ShellOpen.h"
#include "platform/os/UserFolders.h"
#include "prefs/SettingsLocation.h"
#include "tests/app/RecordingMessages.h"
#include "tests/app/RecordingTaskbar.h"
#include "tests/output/dirtree/DirTreeFixture.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <atomic>

namespace foliant {
namespace {

namespace fs = std::filesystem;

// Each test gets a temp home, a fixture tree under "root" and a hooked reader. makeWindow then
// builds the main window and installs the frame with hooks that record save dialogs and shell
// opens instead of showing or starting anything.
class DirTreeFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The home under the temp folder keeps settings, documents and the temp folder used by preview
    // inside the test's folder.
    test::useHomeBelow(m_env, m_temp.path());
    m_root = m_temp.path() / "root";
    dirtreetest::MakeFixture(m_root);
    // The reader is made before any window, so a test can set beforeEntry either before or after
    // calling makeWindow.
    m_reader = std::make_shared<dirtreetest::HookedReader>();
  }

  void makeWindow(std::vector<std::string> arguments = {}) {
    TForm1::StartupOptions options;
    options.arguments = std::move(arguments);
    // Settings are found beside a "bin" folder inside the temp folder, never beside the test
    // binary.
    options.settingsFile = settingsFilePath(m_temp.path() / "bin");
    options.messages = m_messages;
    auto sink = std::make_unique<test::RecordingTaskbar>();
    // The raw pointer is taken before ownership moves into the options. It stays usable only while
    // m_form lives.
    m_taskbar = sink.get();
    options.taskbar = std::move(sink);
    m_form = std::make_unique<TForm1>(std::move(options));
    TDirTreeFrame::Hooks hooks;
    hooks.reader = m_reader;
    // With no printer, printing ends in an error message (see PrintWithoutAPrinterSaysSo).
    hooks.printer = nullptr;
    // Each dialog is recorded and answered with whatever m_saveAnswer holds when Save is clicked,
    // so a test sets the answer first.
    hooks.saveDialog = [this](const TDirTreeSaveDialog& dialog) {
      m_dialogs.push_back(dialog);
      return m_saveAnswer;
    };
    hooks.shellOpen = [this](const std::string& file, const std::string& folder) {
      m_opened.emplace_back(file, folder);
      // Every open reports itself started, so a preview goes on without launching anything.
      return kShellOpenStarted;
    };
    // The frame is placed inside the form's Dir Tree tab. A second makeWindow replaces both m_form
    // and this pointer.
    m_frame = &TDirTreeFrame::install(*m_form, std::move(hooks));
  }

  // Lets the window's event loop run until the scan is complete.
  void waitForScan() {
    // Both conditions are needed: the text goes into the pane in slices after the controller stops
    // scanning. If the guard time runs out, the test fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_frame->controller().scanning() && !m_frame->textPending(); },
                                test::kEventGuardMs));
  }
  // Showing the tab is what starts a scan for changes made while another tab was current.
  void showDirTreeTab() { m_form->controls().PageControl1->setCurrentWidget(m_form->controls().tsDirTree); }
  void scanFixture() {
    showDirTreeTab();
    // Subfolders is off by default. Clicking it before the folder is set makes the scan the folder
    // starts recursive.
    m_frame->cbDirTreeSearchSubfolders->click();
    m_frame->peDir->setText(QString::fromStdString(m_root.string()));
    waitForScan();
  }
  // How the rich edit draws line `n` (the formats laid over its whole text).
  std::string lineFormat(int n) const {
    // Without this pass, a format still queued would make a formatted line read as "plain".
    QCoreApplication::processEvents(); // formats may be given in a queued pass
    const QTextBlock block = m_frame->reTree->document()->findBlockByNumber(n);
    // Only a range that covers the whole block, less its closing separator, counts. Underline is
    // tested first, so a bold underlined line reports "bold underlined".
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
      if (range.start == 0 && range.length == block.length() - 1)
        return range.format.fontUnderline() ? "bold underlined" : range.format.fontWeight() == QFont::Bold ? "bold" : "other";
    return "plain";
  }
  // The rows of the top-level nodes, by name.
  std::vector<QString> topLevelNames() const {
    const TDirTreeModel& model = m_frame->model();
    std::vector<QString> names;
    // The model's rows are flat, and depth 0 marks a top-level node.
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.depth(row) == 0)
        names.push_back(model.index(row).data().toString());
    return names;
  }
  int topLevelCount() const { return static_cast<int>(topLevelNames().size()); }
  // Returns the first row with that name, or -1 when no row has it.
  int rowNamed(const QString& name) const {
    const TDirTreeModel& model = m_frame->model();
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.index(row).data().toString() == name)
        return row;
    return -1;
  }
  // The tree as shown: one line per row, indented by two blanks per level.
  QStringList shownRows() const {
    const TDirTreeModel& model = m_frame->model();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
      rows << QString(model.depth(row) * 2, ' ') + model.index(row).data().toString();
    return rows;
  }

  // Declared first, the temp folder is destroyed last, after the window and everything that uses
  // its files.
  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
  fs::path m_root;
  std::shared_ptr<dirtreetest::HookedReader> m_reader;
  // Shared with the form, so the test can read the informations and errors the window would show.
  std::shared_ptr<test::RecordingMessages> m_messages = std::make_shared<test::RecordingMessages>();
  test::RecordingTaskbar* m_taskbar = nullptr;
  std::unique_ptr<TForm1> m_form;
  TDirTreeFrame* m_frame = nullptr;
  // Empty until a test sets the path the save dialog answers with.
  std::optional<fs::path> m_saveAnswer;
  std::vector<TDirTreeSaveDialog> m_dialogs;
  std::vector<std::pair<std::string, std::string>> m_opened;
};

// The defaults: Hidden Files and Subfolders off, "Files and Folders", mask "*.*", RTF export, and
// zoom 100 on a 10 to 200 range. Both Cancel buttons share one action, and the print menu has an
// item with no text before the print action.
TEST_F(DirTreeFrameTest, FrameSitsInItsTabWithItsControls) {
  makeWindow();
  EXPECT_EQ(m_frame->objectName(), "uDirTreeFrame");
  EXPECT_TRUE(m_form->controls().tsDirTree->isAncestorOf(m_frame));
  EXPECT_EQ(m_form->controls().peDir, m_frame->peDir);
  EXPECT_EQ(m_frame->cbDirTreeHidden->text(), "Hidden Files");
  EXPECT_FALSE(m_frame->cbDirTreeHidden->isChecked());
  EXPECT_EQ(m_frame->cbDirTreeSearchSubfolders->text(), "Subfolders");
  EXPECT_FALSE(m_frame->cbDirTreeSearchSubfolders->isChecked());
  const QComboBox* kinds = m_frame->cbDirTreeSearchFilesFolders;
  ASSERT_EQ(kinds->count(), 3);
  EXPECT_EQ(kinds->itemText(0), "Files only");
  EXPECT_EQ(kinds->itemText(1), "Folders only");
  EXPECT_EQ(kinds->itemText(2), "Files and Folders");
  EXPECT_EQ(kinds->currentIndex(), 2);
  EXPECT_EQ(m_frame->edDirTreeMask->text(), "*.*");
  const QComboBox* types = m_frame->cbDirTreeExportType;
  ASSERT_EQ(types->count(), 4);
  EXPECT_EQ(types->itemText(0), "Rich Text Format (rtf)");
  EXPECT_EQ(types->itemText(1), "Text File (Formatted)");
  EXPECT_EQ(types->itemText(2), "XML Document");
  EXPECT_EQ(types->itemText(3), "PDF");
  EXPECT_EQ(types->currentIndex(), 0);
  EXPECT_EQ(m_frame->edDirTreePrintCaption->text(), "File List");
  EXPECT_EQ(m_frame->tbTree->minimum(), 10);
  EXPECT_EQ(m_frame->tbTree->maximum(), 200);
  EXPECT_EQ(m_frame->tbTree->value(), 100);
  EXPECT_EQ(m_frame->btnDirTreePreview->text(), "Preview");
  EXPECT_EQ(m_frame->btnDirTreeSave->text(), "Save");
  EXPECT_EQ(m_frame->btnDirTreePrint->text(), "Print");
  EXPECT_EQ(m_frame->btnDirTreeClipboard->toolTip(), "Copy Text");
  EXPECT_EQ(m_frame->btnCancel->defaultAction(), m_frame->actDirTreeCancel);
  EXPECT_EQ(m_frame->Button1->defaultAction(), m_frame->actDirTreeCancel);
  EXPECT_EQ(m_frame->actDirTreeCancel->toolTip(), "Cancel");
  const QList<QAction*> printItems = m_frame->btnDirTreePrint->menu()->actions();
  ASSERT_EQ(printItems.size(), 2);
  EXPECT_TRUE(printItems[0]->text().isEmpty());
  EXPECT_EQ(printItems[1], m_frame->actDirTreePrint);
  EXPECT_EQ(m_frame->FileTree->objectName(), "FileTree");
  EXPECT_EQ(m_frame->reTree->objectName(), "reTree");
}

// After the scan, 9 top-level rows. UserRole is 1 for a folder and 0 for a file. Beta is expanded
// with Deep right below it and inner.txt three rows down, z.txt under Deep lying between them.
TEST_F(DirTreeFrameTest, ScanShowsTheExpandedTreeTheTextAndTheCounts) {
  makeWindow();
  showDirTreeTab();
  scanFixture();
  const TDirTreeModel& model = m_frame->model();
  EXPECT_EQ(topLevelCount(), 9);
  EXPECT_EQ(topLevelNames()[1], "Beta");
  const int beta = rowNamed("Beta");
  ASSERT_GE(beta, 0);
  EXPECT_EQ(model.index(beta).data(Qt::UserRole).toInt(), 1);
  EXPECT_TRUE(model.isExpanded(beta));
  EXPECT_EQ(model.index(beta + 1).data().toString(), "Deep");
  EXPECT_EQ(model.parentRow(beta + 1), beta);
  EXPECT_EQ(model.index(beta + 3).data().toString(), "inner.txt");
  EXPECT_EQ(model.parentRow(beta + 3), beta);
  EXPECT_EQ(model.index(rowNamed("b.txt")).data(Qt::UserRole).toInt(), 0);
  EXPECT_GE(rowNamed(QString::fromUtf8("caf\\xE9.txt")), 0);

  // The document keeps lines without CR, so the expected text is turned to LF. The pane's plain
  // text lacks the final line break the expected text ends with, hence the added "\n".
  QString expected = QString::fromStdString(m_root.string() + "\r\n" + dirtreetest::kFixtureLines);
  expected.replace("\r\n", "\n");
  EXPECT_EQ(m_frame->reTree->toPlainText() + "\n", expected);
  EXPECT_EQ(lineFormat(0), "bold underlined");
  EXPECT_EQ(lineFormat(1), "bold"); // +-alpha
  EXPECT_EQ(lineFormat(2), "plain"); // +-a.TXT

  // The counts go to panel 1 and are also kept on the form.
  EXPECT_EQ(m_form->statusText(0), "Ready...");
  EXPECT_EQ(m_form->statusText(1), "Folders: 4  Files: 9");
  EXPECT_EQ(m_form->DirTreeStatusText, "Folders: 4  Files: 9");
  EXPECT_EQ(m_taskbar->last, TaskbarProgressState::Normal);
  EXPECT_EQ(m_taskbar->lastPercent, 100);
  // The fixture's locked folder cannot be read, so the label is shown and names it.
  EXPECT_TRUE(m_frame->lblUnreadable->isVisibleTo(m_frame));
  EXPECT_TRUE(m_frame->lblUnreadable->text().contains("locked")) << m_frame->lblUnreadable->text().toStdString();
}

// The tree's keys and clicks on the real frame, each step checked against the rows shown.
TEST_F(DirTreeFrameTest, KeysAndClicksExpandAndCollapseTheShownTree) {
  makeWindow();
  m_form->show();
  // The window has to be exposed for keys and clicks to reach the view.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get(), test::kEventGuardMs));
  scanFixture();
  TTreeViewEx* tree = m_frame->FileTree;
  tree->setFocus();
  // The fully expanded tree every later step is compared with.
  const QStringList full = shownRows();
  ASSERT_EQ(full, (QStringList{"alpha", "  a.TXT", "Beta", "  Deep", "    z.txt", "  inner.txt", "locked", "A.txt2",
                               "b.txt", "broken", QString::fromUtf8("caf\\xE9.txt"), "loop", "x<&\"'{}\\.txt"}));
  // Removes one matching row per entry. The leading blanks are part of each entry, so only the row
  // at that level goes.
  const auto without = [&](const QStringList& gone) {
    QStringList rows = full;
    for (const QString& row : gone)
      rows.removeOne(row);
    return rows;
  };
  const auto current = [&] { return tree->currentIndex().data().toString(); };
  const auto key = [&](Qt::Key pressed) { QTest::keyClick(tree, pressed); };

  key(Qt::Key_End);
  EXPECT_EQ(current(), "x<&\"'{}\\.txt");
  key(Qt::Key_Home);
  EXPECT_EQ(current(), "alpha");
  // Left on expanded alpha collapses it and leaves alpha current. Right opens it again.
  key(Qt::Key_Left);
  EXPECT_EQ(shownRows(), without({"  a.TXT"}));
  EXPECT_EQ(current(), "alpha");
  key(Qt::Key_Right);
  EXPECT_EQ(shownRows(), full);
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  EXPECT_EQ(current(), "Beta");
  // Minus collapses Beta, and Plus brings it back with Deep still open.
  key(Qt::Key_Minus);
  EXPECT_EQ(shownRows(), without({"  Deep", "    z.txt", "  inner.txt"}));
  key(Qt::Key_Plus);
  EXPECT_EQ(shownRows(), full);
  // Down from Beta reaches Deep, and Left then collapses Deep alone.
  key(Qt::Key_Down);
  key(Qt::Key_Left);
  EXPECT_EQ(shownRows(), without({"    z.txt"})) << "Deep collapsed";

  // A click on Beta's control while its child is current: the child is hidden, Beta current.
  key(Qt::Key_Down);
  EXPECT_EQ(current(), "inner.txt");
  // A click at the centre of Beta's expand control, while inner.txt is current.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->expanderRect(rowNamed("Beta")).center());
  EXPECT_EQ(shownRows(), without({"  Deep", "    z.txt", "  inner.txt"}));
  EXPECT_EQ(current(), "Beta");
  // Opening Beta again shows Deep still collapsed, as it was left.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->expanderRect(rowNamed("Beta")).center());
  EXPECT_EQ(shownRows(), without({"    z.txt"})) << "Deep stays collapsed below Beta";
  // Asterisk on Beta opens Deep again, so the full tree is back.
  key(Qt::Key_Asterisk);
  EXPECT_EQ(shownRows(), full);

  // A double click on a folder's name toggles it; on a file it does nothing to the rows.
  const auto doubleClick = [&](const QString& name) {
    // A double click at the centre of the row's name cell.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(m_frame->model().index(rowNamed(name))).center());
  };
  doubleClick("alpha");
  EXPECT_EQ(shownRows(), without({"  a.TXT"}));
  // The rows stay as they were, and the file only becomes current.
  doubleClick("b.txt");
  EXPECT_EQ(current(), "b.txt");
  doubleClick("alpha");
  EXPECT_EQ(shownRows(), full);

  key(Qt::Key_Home);
  // PageDown moves away from the first row, and PageUp comes back to it.
  key(Qt::Key_PageDown);
  EXPECT_NE(current(), "alpha");
  key(Qt::Key_PageUp);
  EXPECT_EQ(current(), "alpha");

  // The tree's own keys go no further: typed just before a name, they are not taken as its
  // first characters (nor make the view look for them in every row).
  for (const Qt::Key handled : {Qt::Key_Asterisk, Qt::Key_Plus, Qt::Key_Minus}) {
    // An empty string starts a new type-ahead search, so letters typed in an earlier round do not
    // join this one.
    tree->keyboardSearch(QString()); // a new search
    key(Qt::Key_Home);
    key(handled);
    // If the key had been taken as typed text, "b.t" would not lead to b.txt.
    QTest::keyClicks(tree, "b.t");
    EXPECT_EQ(current(), "b.txt") << static_cast<int>(handled);
    key(Qt::Key_Home);
    // Asterisk on alpha reopens whatever Minus closed, so every round starts from the full tree.
    key(Qt::Key_Asterisk);
  }
}

// A long text goes into the pane a slice at a time between the window's events: once it is
// complete every line is there once, in order and in its format, also when a new scan
// replaced a text still going in.
TEST_F(DirTreeFrameTest, ALongTextIsShownWholeAfterItsSlices) {
  makeWindow();
  showDirTreeTab();
  const fs::path many = m_temp.path() / "many";
  // 3 folders of 2000 files each, enough for the text to go in over several slices.
  for (int folder = 0; folder < 3; ++folder)
    for (int file = 0; file < 2000; ++file)
      test::writeFile(many / ("folder " + std::to_string(folder)) / ("file " + std::to_string(file) + ".txt"), "x");
  m_frame->cbDirTreeSearchSubfolders->click();
  m_frame->peDir->setText(QString::fromStdString(many.string()));
  // The first text is given up as soon as it begins to go in.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_frame->reTree->document()->isEmpty(); }, test::kEventGuardMs));
  m_frame->cbDirTreeHidden->click();
  waitForScan();
  const QTextDocument* text = m_frame->reTree->document();
  // One line for the root, then per folder one folder line and 2000 file lines: 1 + 3 × 2001 =
  // 6004 lines.
  ASSERT_EQ(text->blockCount(), 1 + 3 * 2001);
  EXPECT_EQ(text->firstBlock().text().toStdString(), many.string());
  // Names sort as text, so "file 999.txt" comes after "file 1999.txt" and is last.
  EXPECT_TRUE(text->lastBlock().text().endsWith("file 999.txt")) << text->lastBlock().text().toStdString();
  EXPECT_EQ(lineFormat(0), "bold underlined");
  EXPECT_EQ(lineFormat(1 + 2001), "bold"); // the second folder
  EXPECT_EQ(lineFormat(3 * 2001), "plain");
}

TEST_F(DirTreeFrameTest, ChangesBehindAnotherTabScanOnceWhenTheTabIsShown) {
  makeWindow();
  // Atomic because the hook runs on the scan's worker.
  std::atomic<int> entries = 0;
  m_reader->beforeEntry = [&](std::string_view) { ++entries; };
  // A status text the test can see kept while the Dir Tree tab is not current.
  m_form->setStatusText(0, "Items: 3");
  m_frame->cbDirTreeSearchSubfolders->click();
  m_frame->peDir->setText(QString::fromStdString(m_root.string()));
  m_frame->edDirTreeMask->setText("*");
  EXPECT_FALSE(m_frame->controller().scanning());
  EXPECT_EQ(entries, 0);
  EXPECT_EQ(m_frame->model().rowCount(), 0);
  EXPECT_TRUE(m_frame->reTree->document()->isEmpty());
  EXPECT_EQ(m_form->statusText(0), "Items: 3");

  showDirTreeTab();
  waitForScan();
  // One scan's reader calls, compared after the tab switch to show that no second scan ran.
  const int oneScan = entries;
  EXPECT_EQ(topLevelCount(), 9);
  EXPECT_EQ(m_form->statusText(0), "Ready...");
  EXPECT_EQ(m_form->statusText(1), "Folders: 4  Files: 9");
  EXPECT_EQ(m_form->DirTreeStatusText, "Folders: 4  Files: 9");
  // Back and forth between the tabs with nothing changed: no new scan.
  m_form->controls().PageControl1->setCurrentIndex(0);
  showDirTreeTab();
  EXPECT_FALSE(m_frame->controller().scanning());
  EXPECT_EQ(entries, oneScan);
}

TEST_F(DirTreeFrameTest, CancelWhileTheWindowStaysResponsive) {
  makeWindow();
  showDirTreeTab();
  test::Gate gate;
  int entries = 0;
  // The third entry blocks the worker on the gate, so the scan is caught partway.
  m_reader->beforeEntry = [&](std::string_view) {
    if (++entries == 3)
      gate.wait();
  };
  m_frame->cbDirTreeHidden->click();
  m_frame->cbDirTreeSearchSubfolders->click();
  m_frame->peDir->setText(QString::fromStdString(m_root.string()));
  // True once the worker is waiting inside gate.wait().
  ASSERT_TRUE(gate.waitUntilReached());
  // The scan waits on its worker; the window goes on handling events meanwhile, its poll
  // among them, which leaves the scan running.
  auto* poll = m_frame->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(poll, nullptr);
  QSignalSpy polled(poll, &QTimer::timeout);
  ASSERT_TRUE(polled.wait(test::kEventGuardMs));
  EXPECT_TRUE(m_frame->controller().scanning());
  EXPECT_EQ(m_form->statusText(0), "  Processing, Please Wait...");
  EXPECT_EQ(m_taskbar->last, TaskbarProgressState::Indeterminate);
  // Cancel is clicked while the worker is still blocked. Opening the gate afterwards lets the
  // worker see the cancel.
  m_frame->btnCancel->click();
  gate.open();
  waitForScan();
  // After the cancel the folder box is cleared, only the 2 top-level rows read before the stop
  // remain, and the cancel flag reads false again.
  EXPECT_TRUE(m_frame->peDir->text().isEmpty());
  EXPECT_EQ(topLevelCount(), 2);
  EXPECT_EQ(m_form->statusText(0), "Ready...");
  EXPECT_FALSE(m_frame->controller().DirTreeCancel());
}

TEST_F(DirTreeFrameTest, ClipboardGetsRichAndPlainText) {
  makeWindow();
  // With no tree yet there is nothing to copy, and the user is told so.
  m_frame->actDirTreeClipboard->trigger();
  EXPECT_EQ(m_messages->informations, QStringList{"Nothing to Copy"});
  scanFixture();
  m_frame->btnDirTreeClipboard->click();
  EXPECT_EQ(m_messages->informations.back(), "Saved to ClipBoard");
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  // The clipboard gets RTF and plain text. The plain text keeps CR LF line ends, as in the
  // fixture's lines.
  EXPECT_TRUE(mime->data("text/rtf").startsWith("{\\rtf1"));
  EXPECT_EQ(mime->text().toStdString(), m_root.string() + "\r\n" + dirtreetest::kFixtureLines);
}

// The pane's font is set when the tab first shows or a tree's text comes (not while the
// window is made): either way the text is in the zoom's font.
TEST_F(DirTreeFrameTest, TheTextIsInTheZoomsFontOnceShownOrFilled) {
  // Read at each call, so it sees the pane of whichever window m_frame points to now.
  const auto paneFont = [this] { return m_frame->reTree->document()->defaultFont(); };
  makeWindow();
  // The first window is never shown, so the scan's text alone must set the font.
  scanFixture();  // the window is not shown
  EXPECT_EQ(paneFont().family().toStdString(), kDirTreeFontName);
  EXPECT_DOUBLE_EQ(paneFont().pointSizeF(), kDirTreeFontSize);

  makeWindow();
  m_form->show();
  showDirTreeTab();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get(), test::kEventGuardMs));
  EXPECT_EQ(paneFont().family().toStdString(), kDirTreeFontName);
  EXPECT_DOUBLE_EQ(paneFont().pointSizeF(), kDirTreeFontSize);
  // At zoom 150 the next tree's text comes in 1.5 times the base size.
  m_frame->tbTree->setValue(150);
  scanFixture();
  EXPECT_DOUBLE_EQ(paneFont().pointSizeF(), kDirTreeFontSize * 1.5);
}

TEST_F(DirTreeFrameTest, TrackBarZoomsTheText) {
  makeWindow();
  // 200 gives 20 points and 10 gives 1 point.
  m_frame->tbTree->setValue(200);
  EXPECT_DOUBLE_EQ(m_frame->reTree->document()->defaultFont().pointSizeF(), 20.0);
  m_frame->tbTree->setValue(10);
  EXPECT_DOUBLE_EQ(m_frame->reTree->document()->defaultFont().pointSizeF(), 1.0);
}

TEST_F(DirTreeFrameTest, ShortMaskIsReplacedOnce) {
  makeWindow();
  showDirTreeTab();
  // "ab" is replaced by "*.*" before the scan, which then finds the same 9 top-level rows as a
  // full scan.
  m_frame->edDirTreeMask->setText("ab");
  m_frame->peDir->setText(QString::fromStdString(m_root.string()));
  waitForScan();
  EXPECT_EQ(m_frame->edDirTreeMask->text(), "*.*");
  EXPECT_EQ(topLevelCount(), 9);
}

// Typed key by key, the mask box passes through "" and "*." (read as "*.*"): putting "*.*"
// back under the user's keys made "*.*" typed over the box "*.**", which no file passes.
TEST_F(DirTreeFrameTest, MaskTypedIntoTheBoxKeepsNamesWithoutADotInEveryOutput) {
  // README has no dot, yet the mask "*.*" must keep it.
  test::writeFile(m_root / "README", "r");
  makeWindow();
  m_form->show();
  m_form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get(), test::kEventGuardMs));
  scanFixture();
  QLineEdit* mask = m_frame->edDirTreeMask;
  mask->setFocus();
  // The box needs focus, so the keys count as the user's typing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return mask->hasFocus(); }, test::kEventGuardMs));

  mask->selectAll();
  QTest::keyClick(mask, Qt::Key_Backspace);
  waitForScan();
  EXPECT_EQ(mask->text(), "") << "the box is the user's while they type";
  QTest::keyClicks(mask, "*.*");
  waitForScan();
  EXPECT_EQ(mask->text(), "*.*");

  const struct {
    TDirTreeExportIndex format;
    const char* file;
    const char* reader; // run with the file's name
    const char* readerEnd;
  } outputs[] = {{dtRTF, "tree.rtf", "unrtf --text", ""},
                 {dtText, "tree.txt", "cat", ""},
                 {dtXML, "tree.xml", "xmllint --xpath '//item/@text'", ""},
                 {dtPDF, "tree.pdf", "pdftotext", " -"}};
  // Each format is saved through the recorded dialog and read back with an outside tool. Names
  // with and without a dot must appear in every output.
  for (const auto& output : outputs) {
    m_frame->cbDirTreeExportType->setCurrentIndex(output.format);
    m_saveAnswer = m_temp.path() / output.file;
    m_frame->btnDirTreeSave->click();
    // The saved file's quoted path goes between the reader command and its end piece, which for
    // PDF sends the text to standard output.
    const std::string text = test::runCommand(std::string(output.reader) + " " + test::shellQuoted(*m_saveAnswer) +
                                             output.readerEnd);
    for (const char* name : {"README", "broken", "b.txt", "inner.txt"})
      EXPECT_NE(text.find(name), std::string::npos) << output.file << " lacks " << name << ":\n" << text;
  }
  EXPECT_TRUE(m_messages->errors.isEmpty());

  // A short text left in the box shows the filter the tree was scanned with, without a rescan.
  mask->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return mask->hasFocus(); }, test::kEventGuardMs));
  mask->selectAll();
  // "ab" stays in the box while focused. Return puts back "*.*", the filter the tree was scanned
  // with, without a rescan, and the 10 top-level rows include README.
  QTest::keyClicks(mask, "ab");
  waitForScan();
  EXPECT_EQ(mask->text(), "ab");
  QTest::keyClick(mask, Qt::Key_Return);
  EXPECT_EQ(mask->text(), "*.*");
  EXPECT_FALSE(m_frame->controller().scanning());
  EXPECT_EQ(topLevelCount(), 10);
}

TEST_F(DirTreeFrameTest, SaveAndPreviewGoThroughTheDialogAndTheOpener) {
  makeWindow();
  scanFixture();
  m_frame->cbDirTreeExportType->setCurrentIndex(dtXML);
  m_saveAnswer = m_temp.path() / "tree.xml";
  m_frame->btnDirTreeSave->click();
  ASSERT_EQ(m_dialogs.size(), 1u);
  // The offered file name is the scanned folder's name, and the filter comes from the chosen
  // export type.
  EXPECT_EQ(m_dialogs[0].fileName, "root");
  EXPECT_EQ(m_dialogs[0].filter, "XML Document|*.xml|All Files|*");
  EXPECT_NE(test::readFile(*m_saveAnswer).find("<item text=\"alpha\">"), std::string::npos);

  m_frame->cbDirTreeExportType->setCurrentIndex(dtText);
  // Preview writes a UTF-8 BOM, the tree and a counts line into FoliantTemp.txt in the temp
  // folder, then passes that file and folder to the opener hook.
  m_frame->btnDirTreePreview->click();
  ASSERT_EQ(m_opened.size(), 1u);
  EXPECT_EQ(m_opened[0].first, "FoliantTemp.txt");
  EXPECT_EQ(m_opened[0].second, GetTempFolder());
  EXPECT_EQ(test::readFile(fs::path(GetTempFolder()) / "FoliantTemp.txt"),
            "\xEF\xBB\xBF" + m_root.string() + "\r\n" + dirtreetest::kFixtureLines + "\r\nFolders: 4  Files: 9\r\n");
  EXPECT_TRUE(m_messages->errors.isEmpty());
}

TEST_F(DirTreeFrameTest, PrintWithoutAPrinterSaysSo) {
  makeWindow();
  scanFixture();
  // The printer hook is null, so printing gives exactly one error.
  m_frame->actDirTreePrint->trigger();
  ASSERT_EQ(m_messages->errors.size(), 1);
  EXPECT_TRUE(m_messages->errors[0].endsWith("No printer driver is currently installed.")) << m_messages->errors[0].toStdString();
}

TEST_F(DirTreeFrameTest, CommandLineFolderIsScannedWhenTheTabIsShown) {
  // "/n" lists one level deep. The folder box is filled at once, but the scan waits until the tab
  // is shown.
  makeWindow({"/n", m_root.string()});
  EXPECT_EQ(m_frame->peDir->text().toStdString(), m_root.string());
  EXPECT_FALSE(m_frame->controller().scanning());
  EXPECT_EQ(m_frame->model().rowCount(), 0);
  showDirTreeTab();
  waitForScan();
  EXPECT_EQ(topLevelCount(), 9);
  EXPECT_EQ(m_form->DirTreeStatusText, "Folders: 3  Files: 6") << "the link to a folder is a file, as in the list";
}

TEST(SaveDialogFilterTest, PairsBecomeQtNameFilters) {
  // Each "name|pattern" pair becomes "name (pattern)". A name that already carries its pattern in
  // parentheses keeps it as it is, and an empty string gives no filters.
  EXPECT_EQ(QtNameFilters("Rich Text Format|*.rtf|Text File|*.txt|All Files|*"),
            (QStringList{"Rich Text Format (*.rtf)", "Text File (*.txt)", "All Files (*)"}));
  EXPECT_EQ(QtNameFilters("Acrobat File (*.pdf)|*.pdf"), QStringList{"Acrobat File (*.pdf)"});
  EXPECT_EQ(QtNameFilters(""), QStringList{});
}

} // namespace
} // namespace foliant
