/*
 * Tests of the listing controller, each run through a Harness that joins a TListingController to a
 * FakeListingWindow: the test sets the window's folder and controls, lists, then reads the status
 * panels, messages and hook events the fake recorded, and the controller's file or shell list
 * model. Listing goes through SHTChange and ends on the listingFinished signal, which the helpers
 * wait for with a bounded event loop. Folder readers subclassed into TFileSearch::Config make a
 * folder deny access, hang, look like its own parent or hold mid-listing, to check what the status
 * bar reports and what the list keeps.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSignalSpy>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>


#include "app/listing/TDateTimeTexts.h"
#include "platform/fs/TPosixFolderReader.h"
#include "tests/app/listing/FakeListingWindow.h"
#include "tests/platform/fs/FsFixtures.h"
#include "tests/platform/fs/HeldFolderReader.h"
#include "tests/platform/fs/HungLookUpReader.h"

namespace foliant {
namespace {

using test::FakeListingWindow;

// A controller over a fake window with the listing enabled.
struct Harness {
  // The window member is declared before the controller, so it is built first and can be handed to
  // the controller's constructor; setting window.controller lets the fake's setBoxChecked call
  // back into SlowWarning.
  explicit Harness(TFileSearch::Config config = {}) : controller(window, std::move(config)) {
    window.controller = &controller;
    controller.setListingEnabled(true);
  }
  // Lists and waits for the end of the listing.
  void list() {
    // The spy is made before SHTChange so that a listingFinished emitted during the call itself is
    // still counted.
    QSignalSpy finished(&controller, &TListingController::listingFinished);
    controller.SHTChange();
    // An ASSERT failing here returns only from list(), not from the test; the caller goes on with
    // whatever the list holds.
    ASSERT_TRUE(test::waitUntil([&] { return finished.count() > 0; }));
  }
  // Members are built in declaration order, so this must stay above controller, which keeps a
  // reference to it.
  FakeListingWindow window;
  TListingController controller;
};

// One row of the table below: label names the case in failure output, set changes the default
// controls, panel0 is the expected text of status panel 0.
struct PanelCase {
  const char* label;
  std::function<void(TListingControls&)> set;
  const char* panel0;
};

// Each case lists the small fixture at one level with one control changed and checks the counts
// and total size in panel 0.
TEST(ListingController, CountsPanelAfterEachFilter) {
  test::TempDir dir;
  test::makeSmallFixture(dir.path());
  // Every bound is at 15:30 of its day, so the cases show whether the day is taken whole or cut at
  // that time.
  const auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(15, 30)); };
  // An unparsable size text ("abc") and one past 64 bits give the same counts as the unticked box,
  // so a bad bound is dropped, not read as zero.
  const std::vector<PanelCase> cases = {
      {"mask * one level", [](TListingControls&) {}, "Files: 3-Size: 6.01 KB, Dirs: 1"},
      {"Subfolders", [](TListingControls& c) { c.subfolders = true; }, "Files: 4-Size: 12.84 KB, Dirs: 1"},
      {"Hidden", [](TListingControls& c) { c.hidden = true; }, "Files: 4-Size: 6.02 KB, Dirs: 1"},
      {"*.txt", [](TListingControls& c) { c.mask = "*.txt"; }, "Files: 2-Size: 5.96 KB, Dirs: 0"},
      {"*.txt with Subfolders", [](TListingControls& c) { c.mask = "*.txt"; c.subfolders = true; },
       "Files: 3-Size: 12.79 KB, Dirs: 0"},
      {"mask without wildcard", [](TListingControls& c) { c.mask = "c.lo"; }, "Files: 1-Size: 50 bytes, Dirs: 0"},
      {"Files only", [](TListingControls& c) { c.filesFolders = 0; }, "Files: 3-Size: 6.01 KB, Dirs: 0"},
      {"Folders only", [](TListingControls& c) { c.filesFolders = 1; }, "Files: 0-Size: 0 bytes, Dirs: 1"},
      {"> 5 KB drops folders", [](TListingControls& c) { c.searchSize = true; c.sizeText = "5"; },
       "Files: 1-Size: 5.86 KB, Dirs: 0"},
      {"< 1 KB keeps folders", [](TListingControls& c) { c.searchSize = true; c.sizeComparison = 1; c.sizeText = "1"; },
       "Files: 2-Size: 150 bytes, Dirs: 1"},
      {"size text abc: no bound", [](TListingControls& c) { c.searchSize = true; c.sizeText = "abc"; },
       "Files: 3-Size: 6.01 KB, Dirs: 1"},
      {"size beyond 64 bits: no bound",
       [](TListingControls& c) { c.searchSize = true; c.sizeComparison = 1; c.sizeText = "99999999999999999999"; },
       "Files: 3-Size: 6.01 KB, Dirs: 1"},
      {"size box unticked", [](TListingControls& c) { c.sizeText = "5"; }, "Files: 3-Size: 6.01 KB, Dirs: 1"},
      // The "and" day counts whole: b.txt, changed at noon of it, is listed.
      {"modified dates, the maximum day included",
       [&](TListingControls& c) { c.searchDate = true; c.minDate = day(2020, 1, 10); c.maxDate = day(2020, 1, 20); },
       "Files: 2-Size: 5.96 KB, Dirs: 1"},
      {"modified dates, the day before the maximum",
       [&](TListingControls& c) { c.searchDate = true; c.minDate = day(2020, 1, 10); c.maxDate = day(2020, 1, 19); },
       "Files: 1-Size: 100 bytes, Dirs: 1"},
      // A maximum past 2262, where nanoseconds end, holds everything after the minimum.
      {"modified dates up to the year 2400",
       [&](TListingControls& c) { c.searchDate = true; c.minDate = day(2020, 1, 10); c.maxDate = day(2400, 1, 1); },
       "Files: 3-Size: 6.01 KB, Dirs: 1"},
      {"modified dates with Subfolders",
       [&](TListingControls& c) {
         // Date bounds with Subfolders also reach the file in sub; the one folder stays counted.
         c.searchDate = true; c.subfolders = true; c.minDate = day(2020, 1, 10); c.maxDate = day(2020, 1, 20);
       },
       "Files: 3-Size: 12.79 KB, Dirs: 1"},
      {"accessed dates",
       [&](TListingControls& c) {
         // dateKind 0 filters by the access times stampSmallFixture writes, a year before the
         // modified dates used above.
         c.searchDate = true; c.dateKind = 0; c.minDate = day(2019, 1, 10); c.maxDate = day(2019, 1, 20);
       },
       "Files: 2-Size: 5.96 KB, Dirs: 1"},
  };
  // A fresh Harness per case keeps no controls or list from the case before, and the fixture's
  // times are stamped again before each listing so every date case sees the same times.
  for (const PanelCase& c : cases) {
    test::stampSmallFixture(dir.path());
    Harness h;
    h.window.folder = {TFolderLocation::Kind::FileSystem, dir.path()};
    c.set(h.window.controls);
    h.list();
    EXPECT_EQ(h.window.panels[0], c.panel0) << c.label;
    // "Ready..." is what the fake's processCompleted writes; an equal panel 1 means the listing
    // completed and no note was added after it.
    EXPECT_EQ(h.window.panels[1], "Ready...") << c.label;
  }
}

// The small fixture, listed by a fresh controller.
class SmallFixtureListing : public ::testing::Test {
protected:
  // dir is declared before h, so the folder is made before the harness and removed only after it
  // is gone.
  SmallFixtureListing() {
    test::makeSmallFixture(dir.path());
    h.window.folder = {TFolderLocation::Kind::FileSystem, dir.path()};
  }
  test::TempDir dir;
  Harness h;
};

// Calling setCommandLineRun before listing adds the "command line save" and "reverse sort
// restored" hooks, which the expected order puts after "completed".
TEST_F(SmallFixtureListing, BusyStateAndHooksInOrder) {
  h.controller.setCommandLineRun(dir.path(), false);
  h.list();
  EXPECT_EQ(h.window.events,
            (std::vector<QString>{"started", "search mode", "file list ended", "completed", "command line save",
                                  "reverse sort restored"}));
  // Sorted by name, names as bytes, extensions shown.
  TFileListModel& list = h.controller.fileList();
  // Three files and the folder sub, as in the fixture's one-level panel "Files: 3, Dirs: 1"; sub
  // sorts last by its name bytes and its full path ends in "/".
  ASSERT_EQ(list.rowCount(), 4);
  EXPECT_EQ(list.cellText(0, TListColumn::Name), "a.txt");
  EXPECT_EQ(list.cellText(3, TListColumn::Name), "sub");
  EXPECT_EQ(list.fullPath(3), dir.path() + "/sub/");
  // b.txt is 6000 bytes (see the next test): 6000 / 1024 = 5.859, shown as "5.86 KB".
  EXPECT_EQ(list.cellText(1, TListColumn::Size), "5.86 KB");
  EXPECT_EQ(list.cellText(3, TListColumn::ItemType), "File folder");
}

// The same row shows its caption without ".txt" and its size as the plain byte count.
TEST_F(SmallFixtureListing, CaptionsWithoutExtensionsAndSizesInBytes) {
  h.window.controls.extensions = false;
  h.window.controls.sizeInBytes = true;
  h.list();
  TFileListModel& list = h.controller.fileList();
  EXPECT_EQ(list.cellText(1, TListColumn::Name), "b");
  EXPECT_EQ(list.cellText(1, TListColumn::Size), "6000");
}

// With Subfolders, only sub/d.txt lies one level down; every other row must show the last name of
// the listed folder.
TEST_F(SmallFixtureListing, FolderNameIsTheParentFoldersNameAtEveryDepth) {
  h.window.controls.subfolders = true;
  h.list();
  TFileListModel& list = h.controller.fileList();
  const QString listed = QString::fromStdString(std::filesystem::path(dir.path()).filename().string());
  int checked = 0;
  for (int row = 0; row < list.rowCount(); ++row) {
    const bool deeper = list.fullPath(row) == dir.path() + "/sub/d.txt";
    EXPECT_EQ(list.cellText(row, TListColumn::FolderName), deeper ? QStringLiteral("sub") : listed)
        << list.fullPath(row);
    checked += deeper ? 1 : 0;
  }
  // Counting the deeper row proves it was listed at all, so the loop did not pass on a list
  // without it.
  EXPECT_EQ(checked, 1);
}

// Folder sizes are not part of the listing: the folder's Size cell is empty at first and asking
// for it starts the computation.
TEST_F(SmallFixtureListing, FolderSizesArriveThroughTheModel) {
  h.window.controls.folderSizes = true;
  h.list();
  TFileListModel& list = h.controller.fileList();
  const int sizeColumn = list.columnOf(TListColumn::Size);
  // The spy is attached before the data() call that starts the computation, so its dataChanged
  // cannot be missed.
  QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
  EXPECT_EQ(list.data(list.index(3, sizeColumn), Qt::DisplayRole).toString(), "");  // starts the computation
  ASSERT_TRUE(test::waitUntil([&] { return changed.count() > 0; }));
  EXPECT_EQ(list.data(list.index(3, sizeColumn), Qt::DisplayRole).toString(), "6.84 KB");
}

// A reader that refuses the child folder "locked" with EACCES; the listed root has no parent and
// still opens.
TEST(ListingController, UnreadableFolderIsReportedOnceInTheStatusBar) {
  test::TempDir dir;
  const std::string root = dir.path() + "/tree";
  test::makeOddTree(root, 30);
  class DenyLocked : public TPosixFolderReader {
  public:
    std::unique_ptr<TOpenFolder> openFolder(const TOpenFolder* parent, const char* name, int& error) override {
      if (parent != nullptr && std::string_view(name) == "locked") {
        error = EACCES;
        return nullptr;
      }
      return TPosixFolderReader::openFolder(parent, name, error);
    }
  };
  TFileSearch::Config config;
  // The search reads through this reader instead of its own; Harness takes the config by value.
  config.reader = std::make_shared<DenyLocked>();
  Harness h(config);
  h.window.folder = {TFolderLocation::Kind::FileSystem, root};
  h.window.controls.subfolders = true;
  h.list();
  // Panel 1 gives the count of skipped folders and the first one's full path after the ready text.
  EXPECT_EQ(h.window.panels[1],
            QString::fromStdString("Ready... 1 unreadable folder(s) skipped, first: " + root + "/odd/locked"));
  // The odd names are shown decoded, never dropped: a byte that is no UTF-8 as its escape.
  bool latin1Shown = false;
  TFileListModel& list = h.controller.fileList();
  for (int row = 0; row < list.rowCount(); ++row) {
    // In this C++ literal the doubled backslash is one backslash, so the expected caption holds
    // the text escape for each byte that is not UTF-8.
    latin1Shown |= list.cellText(row, TListColumn::Name) == QStringLiteral("latin1-\\xE9t\\xE9.txt");
  }
  EXPECT_TRUE(latin1Shown);
}

// A folder where more lookups hang than the listing has workers: the listing, and each
// Refresh of it, ends and names the folder it listed in part, with what it left out.
TEST(ListingController, RefreshesOfAFolderWithManyHungLookupsEnd) {
  // Twelve entries whose lookups hang against four workers: more stuck lookups than workers, so
  // the listing ends only if it gives up on them after hungCallLimit.
  test::TempDir dir;
  const std::string root = dir.path() + "/tree";
  std::filesystem::create_directories(root + "/stuck");
  for (int i = 0; i < 12; ++i) test::writeBytes(root + "/stuck/hung-" + std::to_string(i), 1);
  test::writeBytes(root + "/plain.txt", 1);
  auto reader = std::make_shared<test::HungLookUpReader>();
  {
    TFileSearch::Config config;
    config.reader = reader;
    config.workers = 4;
    config.hungCallLimit = std::chrono::milliseconds(200);
    config.hungCalls = std::make_shared<THungCalls>();
    Harness h(config);
    h.window.folder = {TFolderLocation::Kind::FileSystem, root};
    h.window.controls.subfolders = true;
    h.list();
    // The note gives the folder count, the 12 items left out and the first such folder.
    EXPECT_EQ(h.window.panels[1],
              QString::fromStdString("Ready... 1 folder(s) listed in part, the disk did not answer (12 item(s) left out), first: " +
                                     root + "/stuck"));
    // The summary report repeats it.
    EXPECT_EQ(QStringLiteral("Ready... ") + h.controller.unansweredNote(), h.window.panels[1]);
    // Each Refresh must end as well; once the device's bound of hung calls is reached it is not
    // asked again and the folder is reported as unreadable instead, so either note passes.
    for (int refresh = 1; refresh <= 3; ++refresh) {
      SCOPED_TRACE(refresh);
      QSignalSpy finished(&h.controller, &TListingController::listingFinished);
      h.controller.btnRefreshClick();
      ASSERT_TRUE(test::waitUntil([&] { return finished.count() > 0; })) << "the Refresh did not end";
      // Once the device holds its bound of hung calls it is not asked: the folder is then unreadable.
      EXPECT_TRUE(h.window.panels[1].contains(QStringLiteral("folder(s) listed in part")) ||
                  h.window.panels[1].contains(QStringLiteral("unreadable folder(s) skipped")))
          << h.window.panels[1].toStdString();
      // unansweredNote is empty exactly when the panel has no "listed in part" note.
      EXPECT_EQ(h.controller.unansweredNote().isEmpty(), !h.window.panels[1].contains(QStringLiteral("listed in part")));
    }
  }
  // The harness is already gone here; threads still stuck in lookups hold the reader, so the weak
  // pointer expires only after release lets every one of them return.
  const std::weak_ptr<test::HungLookUpReader> heldByTheSearch = reader;
  reader->release();
  reader.reset();
  EXPECT_TRUE(test::pollUntil([&] { return heldByTheSearch.expired(); }, std::chrono::milliseconds(5)))
      << "the threads left behind did not end";
}

// A folder that is the folder it lies in (as a file system can serve one as its own child)
// is listed, not entered, and the status bar says so once.
TEST(ListingController, AFolderThatIsOneItLiesInIsReportedOnce) {
  // Two nested folders both named again, with one file only in the inner one, so the reader below
  // can tell them apart.
  test::TempDir dir;
  const std::string root = dir.path() + "/tree";
  std::filesystem::create_directories(root + "/again/again");
  test::writeBytes(root + "/again/again/deeper.txt", 1);
  // Both "again" folders are one folder to this reader.
  class SameAgain : public TPosixFolderReader {
  public:
    // Each identity is read from the real folder first; the inode is then changed only when that
    // read succeeded.
    int identifyFolder(const TOpenFolder& folder, FolderIdentity& identity) override {
      const int error = TPosixFolderReader::identifyFolder(folder, identity);
      struct stat inner {};
      // The inner again is the one holding deeper.txt: it is given the inode last recorded, the
      // outer again's, and so looks like the folder it lies in.
      if (error == 0 && ::fstatat(folder.fd(), "deeper.txt", &inner, 0) == 0) identity.inode = m_outer;
      else if (error == 0 && ::fstatat(folder.fd(), "again", &inner, AT_SYMLINK_NOFOLLOW) == 0) m_outer = identity.inode;
      return error;
    }

  private:
    std::uint64_t m_outer = 0;
  };
  TFileSearch::Config config;
  config.reader = std::make_shared<SameAgain>();
  // One worker, so m_outer is written and read by one thread in the order the folders are reached.
  config.workers = 1;
  Harness h(config);
  h.window.folder = {TFolderLocation::Kind::FileSystem, root};
  h.window.controls.subfolders = true;
  h.list();
  EXPECT_EQ(h.window.panels[1], QString::fromStdString("Ready... File system loop: " + root + "/again/again is " + root +
                                                       "/again, not entered"));
  // Both again folders are rows; deeper.txt is not, as the inner folder is listed but not entered.
  EXPECT_EQ(h.controller.fileList().rowCount(), 2) << "both folders listed, nothing below the second";
}

// Dates past 2262 show as they are and sort among themselves by them.
TEST(ListingController, DatesPastNanosecondsShowAndSortAsTheyAre) {
  // Nanoseconds in a signed 64-bit count end near 9,223,372,036 seconds, in 2262; the first two
  // times, about 13.57 and 10.41 billion seconds, lie beyond it.
  test::TempDir dir;
  const std::pair<const char*, std::int64_t> files[] = {
      {"a.txt", 13'569'465'600},  // 2400-01-01 UTC: listed first, sorted last
      {"b.txt", 10'413'889'445},  // 2300-01-02 03:04:05 UTC
      {"c.txt", 1'600'000'000},   // 2020
  };
  for (const auto& [name, seconds] : files) {
    test::writeBytes(dir.path() + "/" + name, 1);
    // Access and modified times are both set to the one value.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir.path() + "/" + name).c_str(), times, 0), 0);
  }
  Harness h;
  h.window.folder = {TFolderLocation::Kind::FileSystem, dir.path()};
  h.list();
  TFileListModel& list = h.controller.fileList();
  // Ascending by modified date must order 2020, 2300, 2400, the reverse of the name order a, b, c.
  list.sort(list.columnOf(TListColumn::DateModified), Qt::AscendingOrder);
  ASSERT_EQ(list.rowCount(), 3);
  std::vector<QString> names, dates;
  for (int row = 0; row < 3; ++row) {
    names.push_back(list.cellText(row, TListColumn::Name));
    dates.push_back(list.cellText(row, TListColumn::DateModified));
  }
  EXPECT_EQ(names, (std::vector<QString>{"c.txt", "b.txt", "a.txt"}));
  // The shown date must be the full text for those exact seconds in the system locale.
  EXPECT_EQ(dates[1], TDateTimeTexts::fullText(TFileTime{10'413'889'445, 0}, QLocale::system()));
  EXPECT_TRUE(dates[1].contains("2300")) << dates[1].toStdString();
  EXPECT_TRUE(dates[2].contains("2400")) << dates[2].toStdString();
}

// Stop ends a listing that walks subfolders, but a one-level listing reads its folder to the end;
// both cases hold the reader at odd.
TEST(ListingController, StopIsHonouredOnlyWithSubfoldersOrFolderSizes) {
  test::TempDir dir;
  const std::string root = dir.path() + "/tree";
  test::makeOddTree(root, 300);
  for (const bool subfolders : {true, false}) {
    // The listing is held at the folder "odd" (inside the tree, or the folder listed).
    auto reader = std::make_shared<test::HeldFolderReader>("odd");
    // heldSearchConfig puts the held reader into a search config for the harness.
    Harness h(test::heldSearchConfig(reader));
    h.window.folder = {TFolderLocation::Kind::FileSystem, root + (subfolders ? "" : "/odd")};
    h.window.controls.subfolders = subfolders;
    h.window.controls.hidden = true;
    QSignalSpy finished(&h.controller, &TListingController::listingFinished);
    h.controller.SHTChange();
    ASSERT_TRUE(reader->waitUntilHeld());
    if (subfolders) {
      // Waiting for rows makes Stop fall while results are being delivered, not before the first
      // one.
      ASSERT_TRUE(test::waitUntil([&] { return h.controller.fileList().rowCount() > 0; }));
    }
    h.controller.StopSearchButtonClick();
    reader->release();  // a listing that goes on reads the folder to its end
    ASSERT_TRUE(test::waitUntil([&] { return finished.count() > 0; }));
    const auto all = test::walkTree(subfolders ? root : root + "/odd", true);
    // walkTree paths with no '/' or one only at their end are the entries directly in the listed
    // folder, a folder's path ending in '/'.
    const std::size_t expectedOneLevel = std::count_if(all.begin(), all.end(), [](const std::string& p) {
      return p.find('/') == std::string::npos || p.find('/') == p.size() - 1;
    });
    const int rows = h.controller.fileList().rowCount();
    if (subfolders) {
      // A stopped listing holds fewer rows than the whole tree, and the panel says it stopped with
      // the row count.
      EXPECT_LT(static_cast<std::size_t>(rows), all.size());
      // The stopped list is no whole folder: the status bar says so, with what it holds.
      EXPECT_EQ(h.window.panels[1], QStringLiteral("Listing stopped... %1 item(s) listed...").arg(rows));
    } else {
      EXPECT_EQ(static_cast<std::size_t>(rows), expectedOneLevel);
      EXPECT_EQ(h.window.panels[1], "Ready...");
    }
    // Stopped or not, the window is left idle, which the fake sets only in processCompleted.
    EXPECT_TRUE(h.window.idle);
  }
}

// A search still delivering when a new one starts must add nothing to the new list.
TEST(ListingController, BatchesOfAnEarlierSearchAreDropped) {
  test::TempDir dir;
  const std::string big = dir.path() + "/tree";
  test::makeOddTree(big, 300);
  const std::string small = dir.path() + "/small";
  mkdir(small.c_str(), 0755);
  test::makeSmallFixture(small);
  auto reader = std::make_shared<test::HeldFolderReader>("odd");
  Harness h(test::heldSearchConfig(reader));
  h.window.folder = {TFolderLocation::Kind::FileSystem, big};
  h.window.controls.subfolders = true;
  h.controller.SHTChange();
  ASSERT_TRUE(reader->waitUntilHeld());
  // The first search has delivered rows and is still held, so batches of it are in flight at the
  // switch.
  ASSERT_TRUE(test::waitUntil([&] { return h.controller.fileList().rowCount() > 0; }));
  // The folder changes while the first search still delivers.
  h.window.folder = {TFolderLocation::Kind::FileSystem, small};
  // list() starts the second search over the small folder while the first one is held.
  h.list();
  TFileListModel& list = h.controller.fileList();
  // The small fixture with Subfolders is four files and one folder: 5 rows, all under the small
  // folder.
  ASSERT_EQ(list.rowCount(), 5);
  for (int row = 0; row < list.rowCount(); ++row) {
    EXPECT_EQ(list.fullPath(row).rfind(small + "/", 0), 0u) << list.fullPath(row);
  }
  EXPECT_EQ(h.window.panels[0], "Files: 4-Size: 12.84 KB, Dirs: 1");
  // Any batch of the first search still queued is delivered here; the row count must not move.
  QCoreApplication::processEvents();
  EXPECT_EQ(list.rowCount(), 5) << "nothing of the first search comes after the end";
}

// Ticking Subfolders or Folder sizes goes through SlowWarning, which may show a message, ask to
// continue, untick the box and list again.
TEST(ListingController, SlowWarningMessagesAndAnswers) {
  struct Case {
    const char* label;
    TListingBox box;
    bool sizeColumn;
    int filesFolders;
    bool answerYes;
    std::vector<QString> messages;
    bool boxTickedAfter;
    bool relisted;
  };
  // Messages here compare character for character; the "\n\r" pairs are part of the expected text.
  const QString noSize = "Size Column needs to be selected for this option to have an effect.";
  const QString noSizeFilesOnly =
      "Folders need to be shown and Size Column needs to be selected\n\rfor this option to have an effect.";
  const QString filesOnly = "You Have Files Only Selected\n\rFolders need to be shown for this option to have an effect.";
  // Subfolders always asks and relists, a No only unticking the box; sizes without the Size column
  // show a note and keep the box without relisting; sizes with files only show a note, untick and
  // relist.
  const std::vector<Case> cases = {
      {"Subfolders, Yes", TListingBox::Subfolders, true, 2, true, {}, true, true},
      {"Subfolders, No", TListingBox::Subfolders, true, 2, false, {}, false, true},
      {"sizes without Size column", TListingBox::FolderSizes, false, 2, true, {noSize}, true, false},
      {"sizes without Size column, files only", TListingBox::FolderSizes, false, 0, true, {noSizeFilesOnly}, true, false},
      {"sizes, files only", TListingBox::FolderSizes, true, 0, true, {filesOnly}, false, true},
      {"sizes, Yes", TListingBox::FolderSizes, true, 2, true, {}, true, true},
  };
  test::TempDir dir;
  test::makeSmallFixture(dir.path());
  for (const Case& c : cases) {
    Harness h;
    h.window.folder = {TFolderLocation::Kind::FileSystem, dir.path()};
    h.window.sizeColumn = c.sizeColumn;
    h.window.controls.filesFolders = c.filesFolders;
    h.window.answerYes = c.answerYes;
    (c.box == TListingBox::Subfolders ? h.window.controls.subfolders : h.window.controls.folderSizes) = true;
    h.controller.SlowWarning(c.box, true);
    // Waits for any relisting the answer started to end before the events are read.
    test::waitUntil([&] { return !h.controller.searching(); });
    EXPECT_EQ(h.window.messages, c.messages) << c.label;
    const bool ticked = c.box == TListingBox::Subfolders ? h.window.controls.subfolders : h.window.controls.folderSizes;
    EXPECT_EQ(ticked, c.boxTickedAfter) << c.label;
    // A "started" event shows that SlowWarning started a new listing.
    const bool relisted = std::count(h.window.events.begin(), h.window.events.end(), "started") > 0;
    EXPECT_EQ(relisted, c.relisted) << c.label;
    const bool asked = std::any_of(h.window.events.begin(), h.window.events.end(), [](const QString& e) {
      return e == "confirm Warning: SLOW on larger directories...Continue";
    });
    // The confirmation is asked in each case except the one whose only message is the files-only
    // note.
    EXPECT_EQ(asked, c.messages.empty() || c.messages[0] != filesOnly) << c.label;
  }
}

// The option click handlers return false to have the box spring back: while the window is busy,
// and in shell mode after a place with no file system path.
TEST_F(SmallFixtureListing, OptionBoxesSpringBackWhileBusyOrInShellMode) {
  h.list();
  h.window.idle = false;
  EXPECT_FALSE(h.controller.cbExtClick(false));
  EXPECT_FALSE(h.controller.cbHiddenClick(true));
  h.window.idle = true;
  h.window.sizeColumn = false;
  // With the Size column hidden, the bytes box stays ticked but a note says it has no effect yet.
  EXPECT_TRUE(h.controller.cbSizeinbytesClick(true));
  EXPECT_EQ(h.window.messages,
            (std::vector<QString>{"Size Column will need to be shown for this option to have an effect."}));
  test::waitUntil([&] { return !h.controller.searching(); });
  h.window.folder = {TFolderLocation::Kind::Fonts, {}};
  h.list();
  // Fonts has no file system path, so it is shown in the shell list and the file list is hidden.
  EXPECT_FALSE(h.controller.fileListVisible());
  EXPECT_FALSE(h.controller.cbExtClick(true));
}

TEST(ListingController, ZipFolderInShellModeAndCorruptZipMessage) {
  test::TempDir dir;
  const std::string zip = dir.path() + "/Archive.ZIP";
  const std::string script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                             "z.writestr('one.txt', 'x')\nz.writestr('two.log', 'y')\nz.writestr('.dot', 'z')\n"
                             "z.writestr('in/three.txt', 'w')\nz.close()\n";
  // writeBytes with 0 creates the file; the stream then writes the script into it.
  test::writeBytes(dir.path() + "/make.py", 0);
  std::ofstream(dir.path() + "/make.py") << script;
  ASSERT_EQ(std::system((std::string(FOLIANT_SYSTEM_PYTHON) + " " + dir.path() + "/make.py " + zip).c_str()), 0);
  Harness h;
  h.window.folder = {TFolderLocation::Kind::FileSystem, zip};
  h.window.controls.mask = "*.txt";
  h.list();
  // In shell mode panel 0 counts items; *.txt matches one.txt only, as three.txt lies inside the
  // folder in.
  EXPECT_EQ(h.window.panels[0], "Items: 1");
  EXPECT_EQ(h.controller.shellList().cellText(0, 0), "one.txt");
  h.window.controls.mask = "*";
  h.window.controls.filesFolders = 1;
  h.list();
  EXPECT_EQ(h.window.panels[0], "Items: 1");
  // filesFolders 1 lists folders only, so in is the one item.
  EXPECT_EQ(h.controller.shellList().cellText(0, 0), "in");
  // The file keeps its name but is no longer a ZIP archive, so the listing must report it and end.
  std::ofstream(zip, std::ios::trunc) << "PK not really";
  h.list();
  ASSERT_EQ(h.window.messages.size(), 1u);
  EXPECT_TRUE(h.window.messages[0].startsWith("Corrupt ZIP file")) << h.window.messages[0].toStdString();
  // A corrupt archive leaves an empty shell list and the window idle, not stuck busy.
  EXPECT_EQ(h.window.panels[0], "Items: 0");
  EXPECT_TRUE(h.window.idle);
}

// What the path is decides the mode: a folder named "photos.zip" is listed as a folder (it
// was taken for a ZIP file by its name and never listed).
TEST(ListingController, AFolderNamedAsAZipFileIsListedAsAFolder) {
  // The path is a real folder, so the controller must list it in the file list and show no ZIP
  // message.
  test::TempDir dir;
  const std::string folder = dir.path() + "/photos.zip";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  test::writeBytes(folder + "/a.jpg", 1);
  Harness h;
  h.window.folder = {TFolderLocation::Kind::FileSystem, folder};
  h.list();
  EXPECT_TRUE(h.controller.fileListVisible());
  // One file of one byte, no folders.
  EXPECT_EQ(h.window.panels[0], "Files: 1-Size: 1 bytes, Dirs: 0");
  EXPECT_TRUE(h.window.messages.empty()) << h.window.messages[0].toStdString();
}

// A FIFO, a socket and a device are typed as what they are, never by their extension (a FIFO
// "a.mp3" showed "MP3 audio"). Making the device node needs root.
TEST(ListingController, EntriesThatAreNoRegularFilesAreTypedAsWhatTheyAre) {
  // A FIFO, a socket and a character device carry extensions of known types; d.mp3 is a regular
  // file to show what the extension gives.
  test::TempDir dir;
  ASSERT_EQ(mkfifo((dir.path() + "/a.mp3").c_str(), 0600), 0);
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.path() + "/b.xls";
  // A path that does not fit sun_path could not be bound, so the test stops first.
  ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  // bind creates the socket entry b.xls in the folder.
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(mknod((dir.path() + "/c.doc").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0) << "needs root";
  test::writeBytes(dir.path() + "/d.mp3", 1);
  Harness h;
  h.window.folder = {TFolderLocation::Kind::FileSystem, dir.path()};
  h.list();
  // The socket is closed only after the listing, so its entry was there while the folder was read.
  close(listening);
  TFileListModel& list = h.controller.fileList();
  ASSERT_EQ(list.rowCount(), 4);
  // Rows sort by name a, b, c, d, so the types follow that order.
  const std::vector<std::string> types = {"pipe", "socket", "character device", "MP3 audio"};
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(list.cellText(row, TListColumn::ItemType).toStdString(), types[static_cast<std::size_t>(row)])
        << list.cellText(row, TListColumn::Name).toStdString();
}

} // namespace
} // namespace foliant
