// The main window with its listing: the Home tab's controls drive real listings of real
// folders, and the status bar, busy state and views show the results.
#include "app/TCheckListBoxEx.h"
#include "app/listing/TFolderTreeModel.h"
#include "app/listing/TSearchFileList.h"
#include "app/listing/TShellCombo.h"
#include "app/listing/TShellList.h"
#include "tests/app/listingwindow/ListingWindowFixture.h"
#include "tests/platform/fs/FsFixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

using ListingWindowTest = test::ListingWindowFixture;

// makeForm installs the listing, so the form's control pointers must be the listing's own views,
// and the tree must also be findable by its object name; the shell list stays hidden until a
// virtual place is chosen.
TEST_F(ListingWindowTest, TheRealViewsTakeThePlaceOfTheStandIns) {
  auto form = makeForm();
  const TForm1Controls& ui = form->controls();
  EXPECT_EQ(ui.SHT, m_listing->tree());
  EXPECT_EQ(ui.SHC, m_listing->combo());
  EXPECT_EQ(ui.SFL, m_listing->fileListView());
  EXPECT_EQ(ui.SHL, m_listing->shellListView());
  EXPECT_EQ(form->findChild<TShellTree*>("SHT"), m_listing->tree());
  EXPECT_TRUE(ui.SHL->isHidden());
  // show() waits until the form is idle and the controller no longer searches, so the checks below
  // see a finished first listing.
  show(*form);
  // A normal start lists the home folder.
  EXPECT_EQ(m_listing->tree()->selectedLocation().path, (m_temp / "home").string());
  EXPECT_EQ(m_listing->combo()->currentText(), "Home");
  // The home folder's contents are not fixed here, so only the panel's prefix is checked.
  EXPECT_TRUE(form->statusText(0).startsWith("Files: ")) << form->statusText(0).toStdString();
  EXPECT_EQ(form->statusText(1), "Ready...");
  // A busy cursor set while listing must be gone once idle.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  form->close();
}

// label names the step in failure messages, act drives the controls, and panel0 is the status text
// expected once the listing that follows is idle.
struct ControlStep {
  const char* label;
  std::function<void(const TForm1Controls&)> act;
  const char* panel0;
};

TEST_F(ListingWindowTest, OptionChangesThroughTheControlsListAgainWithTheirTexts) {
  test::TempDir dir;
  test::makeSmallFixture(dir.path());
  auto form = showListingOf(dir.path());
  const TForm1Controls& ui = form->controls();
  // Baseline from makeSmallFixture: 3 files, 1 folder, 6.01 KB, before any option is changed.
  EXPECT_EQ(form->statusText(0), "Files: 3-Size: 6.01 KB, Dirs: 1");
  EXPECT_EQ(m_listing->combo()->currentText(), QString::fromStdString(fs::path(dir.path()).filename().string()));

  // Each step starts from the options the previous one left, so the order matters: "Hidden off"
  // still lists under the *.txt mask, and the size filter step's box is unticked again by the date
  // step.
  const std::vector<ControlStep> steps = {
      {"Subfolders ticked, Yes", [](const TForm1Controls& c) { c.SearchSubfolders->click(); },
       "Files: 4-Size: 12.84 KB, Dirs: 1"},
      {"Subfolders unticked", [](const TForm1Controls& c) { c.SearchSubfolders->click(); },
       "Files: 3-Size: 6.01 KB, Dirs: 1"},
      {"Hidden", [](const TForm1Controls& c) { c.cbHidden->click(); }, "Files: 4-Size: 6.02 KB, Dirs: 1"},
      {"mask *.txt, Enter",
       [](const TForm1Controls& c) {
         // Setting the mask text alone does not list; Return (or Go, further on) applies it.
         c.edMask->setText("*.txt");
         QTest::keyClick(c.edMask, Qt::Key_Return);
       },
       "Files: 3-Size: 5.97 KB, Dirs: 0"},
      {"Hidden off", [](const TForm1Controls& c) { c.cbHidden->click(); }, "Files: 2-Size: 5.96 KB, Dirs: 0"},
      {"mask b* matches names beginning b, Enter",
       [](const TForm1Controls& c) {
         c.edMask->setText("b*");
         QTest::keyClick(c.edMask, Qt::Key_Return);
       },
       "Files: 1-Size: 5.86 KB, Dirs: 0"},
      {"mask *, Go",
       [](const TForm1Controls& c) {
         c.edMask->setText("*");
         c.btnGoFilter->click();
       },
       "Files: 3-Size: 6.01 KB, Dirs: 1"},
      {"Files only", [](const TForm1Controls& c) { QTest::keyClick(c.cbSearchFilesFolders, Qt::Key_Home); },
       "Files: 3-Size: 6.01 KB, Dirs: 0"},
      {"Folder Sizes with files only: told, unticked, listed again",
       [](const TForm1Controls& c) { c.cbFolderSizes->click(); }, "Files: 3-Size: 6.01 KB, Dirs: 0"},
      {"Files and Folders, size > 5 KB, Go",
       [](const TForm1Controls& c) {
         // End picks the combo's last entry, Files and Folders, as Home picked its first, Files
         // only.
         QTest::keyClick(c.cbSearchFilesFolders, Qt::Key_End);
         c.cbSearchSize->click();
         // With the size box ticked, 5 means over 5 KB: only the 5.86 KB file passes, and no
         // folder.
         c.FileSize->setText("5");
         c.btnGoDateSize->click();
       },
       "Files: 1-Size: 5.86 KB, Dirs: 0"},
      {"size text abc, Refresh",
       [](const TForm1Controls& c) {
         // With abc as the size text the refresh lists as with no size limit, back to 3 files and
         // 1 folder.
         c.FileSize->setText("abc");
         c.btnRefresh->click();
       },
       "Files: 3-Size: 6.01 KB, Dirs: 1"},
      {"modified between 10 and 20 January 2020 (the whole last day), Go",
       [](const TForm1Controls& c) {
         // Unticks the size filter from the step before, so only the date range applies.
         c.cbSearchSize->click();
         c.cbSearchDate->click();
         // Both ends are given at 15:30; the check after the loop expects the maximum's time to
         // read 00:00.
         c.SearchMinDate->setDateTime(QDateTime(QDate(2020, 1, 10), QTime(15, 30)));
         c.SearchMaxDate->setDateTime(QDateTime(QDate(2020, 1, 20), QTime(15, 30)));
         c.btnGoDateSize->click();
       },
       "Files: 2-Size: 5.96 KB, Dirs: 1"},
      {"date filter off, Go",
       [](const TForm1Controls& c) {
         c.cbSearchDate->click();
         c.btnGoDateSize->click();
       },
       "Files: 3-Size: 6.01 KB, Dirs: 1"},
  };
  // Every step waits for idle before its checks, and ASSERT ends the loop on a timeout because the
  // later steps' expected counts rely on the earlier ones having run.
  for (const ControlStep& step : steps) {
    step.act(ui);
    ASSERT_TRUE(waitForIdle(*form)) << step.label;
    EXPECT_EQ(form->statusText(0), step.panel0) << step.label;
    EXPECT_EQ(form->statusText(1), "Ready...") << step.label;
    // After each listing Stop is off again and Report is on.
    EXPECT_FALSE(ui.StopSearchButton->isEnabled()) << step.label;
    EXPECT_TRUE(ui.btnReport->isEnabled()) << step.label;
  }
  // Exactly one question over all the steps: the first step's tick of Subfolders, answered Yes.
  EXPECT_EQ(m_messages->questions, QStringList {"SLOW on larger directories...Continue"});
  // Folder Sizes while Files only is chosen is only told about; the check below shows the box
  // ended unticked.
  EXPECT_EQ(m_messages->informations,
            QStringList {"You Have Files Only Selected\n\rFolders need to be shown for this option to have an effect."});
  EXPECT_FALSE(ui.cbFolderSizes->isChecked());
  EXPECT_EQ(ui.SearchMaxDate->time(), QTime(0, 0));
  // Hidden went on and off through the steps, and the tree's model followed it back to hidden off.
  EXPECT_FALSE(m_listing->tree()->folderModel().showHidden());

  // Extensions off: the names lose them; the Home tab's texts count what is shown.
  ui.cbExt->click();
  ASSERT_TRUE(waitForIdle(*form));
  // Row 0 is the file a, shown without its extension.
  EXPECT_EQ(fileList().cellText(0, TListColumn::Name), "a");
  // Switching away from the Home tab and back puts the Home tab's text in panel 0; it counts the 3
  // files and 1 folder shown, 4 items.
  ui.PageControl1->setCurrentWidget(ui.tsDirTree);
  ui.PageControl1->setCurrentWidget(ui.tsHome);
  EXPECT_EQ(form->statusText(0), "Items: 4 Size: 6.01 KB");
  form->close();
}

// linked is a relative symlink to real; listing through it must give the fixture's usual counts,
// keep the link's own name in the combo, and raise no unreadable-folder report in panel 1.
TEST_F(ListingWindowTest, AFolderChosenThroughALinkInTheTreeListsItsTarget) {
  test::TempDir dir;
  fs::create_directories(dir.path() + "/real");
  test::makeSmallFixture(dir.path() + "/real");
  fs::create_directory_symlink("real", dir.path() + "/linked");
  auto form = showListingOf(dir.path() + "/linked");
  EXPECT_EQ(form->statusText(0), "Files: 3-Size: 6.01 KB, Dirs: 1");
  EXPECT_EQ(form->statusText(1), "Ready...") << "not skipped as unreadable";
  EXPECT_EQ(m_listing->combo()->currentText(), "linked");
  form->close();
}

TEST_F(ListingWindowTest, HiddenKeepsTheChosenFolderInTheRebuiltTree) {
  test::TempDir dir;
  test::makeSmallFixture(dir.path());
  // The chosen folder is sub, so the rebuilt tree must keep sub selected rather than fall back to
  // the parent.
  auto form = showListingOf(dir.path() + "/sub");
  form->controls().cbHidden->click();
  ASSERT_TRUE(waitForIdle(*form));
  EXPECT_TRUE(m_listing->tree()->folderModel().showHidden());
  EXPECT_EQ(m_listing->tree()->selectedLocation().path, dir.path() + "/sub");
  // The counts are sub's alone, its hidden entry now included.
  EXPECT_EQ(form->statusText(0), "Files: 1-Size: 6.84 KB, Dirs: 0");
  form->close();
}

// Trash is a virtual place: the shell list replaces the file list, and the options that only a
// file list can use are disabled.
TEST_F(ListingWindowTest, VirtualFoldersShowTheShellListAndRefuseFileListOptions) {
  auto form = makeForm();
  show(*form);
  const TForm1Controls& ui = form->controls();
  ASSERT_TRUE(m_listing->tree()->selectPlace(TFolderLocation::Kind::Trash));
  ASSERT_TRUE(waitForIdle(*form));
  EXPECT_TRUE(ui.SFL->isHidden());
  EXPECT_FALSE(ui.SHL->isHidden());
  EXPECT_FALSE(ui.clbItems->isEnabled());
  EXPECT_FALSE(ui.SearchSubfolders->isEnabled());
  EXPECT_FALSE(ui.cbFolderSizes->isEnabled());
  // The fixture's own home has an empty trash, hence 0 items.
  EXPECT_EQ(form->statusText(0), "Items: 0");
  EXPECT_EQ(m_listing->combo()->currentText(), "Trash");
  // In shell mode the Extensions box refuses the change.
  ui.cbExt->click();
  EXPECT_TRUE(ui.cbExt->isChecked()) << "springs back in shell mode";

  // The folder combo chooses in the tree, which lists: Home is its first entry.
  QTest::keyClick(m_listing->combo(), Qt::Key_Home);
  // Home, the combo's first entry, lists the home folder again and brings back the file list and
  // its options.
  ASSERT_TRUE(waitForIdle(*form));
  EXPECT_EQ(m_listing->tree()->selectedLocation().path, (m_temp / "home").string());
  EXPECT_FALSE(ui.SFL->isHidden());
  EXPECT_TRUE(ui.SHL->isHidden());
  EXPECT_TRUE(ui.clbItems->isEnabled());
  EXPECT_TRUE(ui.SearchSubfolders->isEnabled());
  EXPECT_TRUE(ui.cbFolderSizes->isEnabled());
  form->close();
}

// startHeldRecursiveListing leaves the reader blocked at the folder odd, so the listing is
// certainly still running for the checks that follow.
TEST_F(ListingWindowTest, StopEndsARecursiveListingOfALargerTree) {
  auto form = startHeldRecursiveListing();
  const TForm1Controls& ui = form->controls();
  EXPECT_FALSE(form->state().IsIdle);
  EXPECT_TRUE(ui.StopSearchButton->isEnabled());
  EXPECT_FALSE(ui.btnSave->isEnabled());
  EXPECT_TRUE(form->statusText(1).startsWith("Please Wait...Adding: ")) << form->statusText(1).toStdString();
  // An option box springs back while the listing runs and starts nothing.
  ui.cbExt->click();
  // The click was refused and no new listing replaced the held one.
  EXPECT_TRUE(ui.cbExt->isChecked());
  EXPECT_TRUE(m_listing->controller().searching());

  // Stopping releases the held search; the rows found so far stay.
  QTest::mouseClick(ui.StopSearchButton, Qt::LeftButton);
  ASSERT_TRUE(waitForIdle(*form));
  // Fewer rows than the tree holds, because the held folder was never finished.
  EXPECT_LT(static_cast<std::size_t>(fileList().rowCount()), test::walkTree(oddTree(), false).size());
  // The stop request stays set after the listing ends and is shown as an error state on the
  // taskbar.
  EXPECT_TRUE(form->state().StopRequested);
  EXPECT_EQ(form->taskbar().state(), TaskbarProgressState::Error);
  EXPECT_TRUE(form->statusText(0).startsWith("Files: ")) << form->statusText(0).toStdString();
  EXPECT_EQ(form->statusText(1), QStringLiteral("Listing stopped... %1 item(s) listed...").arg(fileList().rowCount()));
  EXPECT_FALSE(ui.StopSearchButton->isEnabled());
  EXPECT_TRUE(ui.btnSave->isEnabled());

  // The next listing starts without the old request.
  ui.btnRefresh->click();
  // Checked with no wait: starting the refresh clears the request at once.
  EXPECT_FALSE(form->state().StopRequested);
  form->close();
}

TEST_F(ListingWindowTest, ClosingOrDestroyingTheWindowDuringAListingIsSafe) {
  // Two orders: close first, then destroy; or destroy while the listing is still held.
  for (const bool closeFirst : {true, false}) {
    auto form = startHeldRecursiveListing();
    if (closeFirst) {
      // Closing ends the listing at once: the form is idle and the list empty.
      form->close();
      EXPECT_FALSE(form->isVisible());
      EXPECT_TRUE(form->state().IsIdle);
      EXPECT_EQ(fileList().rowCount(), 0);
      // The search has ended; whatever it had queued arrives at a closed window.
      QCoreApplication::processEvents();
    }
    // The DeferredDelete pass runs deletions queued with deleteLater before the remaining events
    // are handled, so nothing the search left behind outlives the form and the busy cursor is gone
    // either way.
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << closeFirst;
  }
}

// arguments builds the command line from the folder, panel0 is the status expected at the save,
// and subfoldersTicked is how the Subfolders box must stand then.
struct CommandLineCase {
  std::vector<std::string> (*arguments)(const std::string& folder);
  const char* panel0;
  bool subfoldersTicked;
};

TEST_F(ListingWindowTest, ACommandLineRunListsItsFolderThenEnds) {
  test::TempDir dir;
  test::makeSmallFixture(dir.path());
  // /y lists recursively and counts sub's file too (4 files); /n with a trailing slash lists only
  // the top level, and the tree still selects the folder without the slash.
  const std::vector<CommandLineCase> cases = {
      {[](const std::string& f) { return std::vector<std::string> {"/y", f}; }, "Files: 4-Size: 12.84 KB, Dirs: 1",
       true},
      {[](const std::string& f) { return std::vector<std::string> {"/n", f + "/"}; },
       "Files: 3-Size: 6.01 KB, Dirs: 1", false},
  };
  for (const CommandLineCase& c : cases) {
    auto form = makeForm(c.arguments(dir.path()));
    std::vector<QString> atSave;
    // Starts at the opposite value, so the check below passes only if the save callback wrote it.
    bool subfoldersTicked = !c.subfoldersTicked;
    // Replaces the run's closing save with a recorder of panel 0 and the Subfolders box at that
    // moment.
    m_listing->setCommandLineSave([&] {
      atSave.push_back(form->statusText(0));
      subfoldersTicked = form->controls().SearchSubfolders->isChecked();
    });
    form->show();
    // A command-line run hides the window once it has saved.
    ASSERT_TRUE(test::waitUntil([&] { return !form->isVisible(); })) << c.panel0;
    // The save happened exactly once, with the listing's final counts.
    EXPECT_EQ(atSave, std::vector<QString> {c.panel0});
    EXPECT_EQ(subfoldersTicked, c.subfoldersTicked) << "the window shows how it listed: " << c.panel0;
    EXPECT_FALSE(form->state().CommandLineRun);
    EXPECT_EQ(m_listing->tree()->selectedLocation().path, dir.path());
  }
}

} // namespace

namespace {

// With Folder Sizes ticked a folder's size arrives after the listing sized its columns; the
// Size column stayed as it was and cut the size ("463 ...").
TEST_F(ListingWindowTest, ASizeThatArrivesLaterWidensTheSizeColumn) {
  const fs::path folder = m_temp / "sizes";
  test::writeFile(folder / "a.txt", "x");
  fs::create_directories(folder / "big");
  // 463.5 GB of holes: the sizes count the files' lengths.
  test::writeFile(folder / "big" / "huge.img", "");
  // 497,675,000,000 bytes divided by 1024^3 is about 463.496, shown as 463.5 GB.
  fs::resize_file(folder / "big" / "huge.img", 497'675'000'000);
  auto form = showListingOf(folder.string());
  // Ticking Folder Sizes lists again; big's size is computed afterwards and arrives on its own.
  form->controls().cbFolderSizes->click();
  ASSERT_TRUE(waitForIdle(*form));
  TSearchFileList* view = m_listing->fileListView();
  const int sizeColumn = fileList().columnOf(TListColumn::Size);
  int row = 0;
  // Finds big's row by its caption, as the row order is not fixed here.
  while (row < fileList().rowCount() && fileList().caption(row) != "big")
    ++row;
  ASSERT_LT(row, fileList().rowCount());
  // An empty Size text means the size has not arrived yet.
  ASSERT_TRUE(test::waitUntil([&] { return !fileList().columnText(row, sizeColumn).isEmpty(); }));
  EXPECT_EQ(fileList().columnText(row, sizeColumn), "463.5 GB");
  const QModelIndex cell = fileList().index(row, sizeColumn);
  // The column must have widened to at least the width the view asks for that cell, so the text is
  // not cut.
  EXPECT_GE(view->columnWidth(sizeColumn), view->sizeHintForIndex(cell).width());
}

} // namespace
