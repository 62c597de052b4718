// The report grid and its grouping by folder: sections, subfolders as on disk, sorted file
// lines, counts, sizes and totals, for recursive, one-level and "Folders only" listings.
#include "gridout/TCellGrid.h"
#include "output/commands/GridStyle.h"
#include "output/summary/DirectorySummary.h"
#include "output/summary/ListSubfolders.h"
#include "output/summary/SummaryGrid.h"
#include "prefs/TCustomPrefs.h"
#include "tests/output/summary/SummaryFixture.h"
#include "tests/platform/fs/HeldFolderReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

TDirectorySummary summarize(TCellGrid& grid, const TListSnapshot& list, const TSummaryScope& scope) {
  FillSummaryGrid(grid, list, TCustomPrefs(), TGridStyleContext());
  return SummarizeDirectories(grid, scope);
}

// The names (first cells) of some grid rows.
std::vector<std::string> names(const TCellGrid& grid, const std::vector<int>& rows) {
  std::vector<std::string> out;
  for (const int row : rows)
    out.emplace_back(grid.Cells(0, row));
  return out;
}

using Names = std::vector<std::string>;

} // namespace

TEST(SummaryGrid, VisibleColumnsThenAnEmptyOneThenPathSizeAndFolder) {
  test::SummaryFixture tree;
  TCellGrid grid;
  FillSummaryGrid(grid, tree.recursiveListing(), TCustomPrefs(), TGridStyleContext());
  ASSERT_EQ(grid.ColCount(), 6);
  ASSERT_EQ(grid.RowCount(), 8);
  EXPECT_EQ(SummaryColumnsOf(grid).Visible, 2);
  EXPECT_EQ(grid.FixedRows(), 1);
  const std::string r = tree.root();
  const std::vector<std::vector<std::string>> expected{
      {"Name", "Size", "", "", "", ""},
      {"a.txt", "10 bytes", "", r + "a.txt", "10", r},
      {"sub1", "", "", r + "sub1/", "6", r + "sub1/"},
      {"d.txt", "1 bytes", "", r + "sub1/deep/d.txt", "1", r + "sub1/deep/"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int row = std::array{0, 1, 3, 7}[i];
    for (int col = 0; col < 6; ++col)
      EXPECT_EQ(grid.Cells(col, row), expected[i][static_cast<std::size_t>(col)]) << row << "," << col;
  }
  EXPECT_GT(grid.ColWidth(3), grid.ColWidth(0));
}

// The window shows the fill's progress against the file-list fill's maximum: the summary's
// rows count in the same steps, reaching that maximum with the last row and not before.
TEST(SummaryGrid, ProgressReachesTheFileListFillMaximumWithTheLastRow) {
  test::SummaryFixture tree;
  TCellGrid grid;
  const TListSnapshot& list = tree.recursiveListing();
  std::vector<int> progress;
  FillSummaryGrid(grid, list, TCustomPrefs(), TGridStyleContext(),
                  [&](int position) { progress.push_back(position); });
  ASSERT_EQ(static_cast<int>(progress.size()), list.itemCount());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), FileListFillProgressMaximum(list.itemCount()));
  EXPECT_LT(progress[progress.size() - 2], progress.back());
}

TEST(SummaryGrid, FolderPartOfAPath) {
  EXPECT_EQ(FolderPartOf("/a/b.txt"), "/a/");
  EXPECT_EQ(FolderPartOf("/a/sub/"), "/a/sub/");
  EXPECT_EQ(FolderPartOf("/x"), "/");
  EXPECT_EQ(FolderPartOf("name"), "");
}

TEST(DirectorySummary, ARecursiveListingHasASectionPerFolderTheListedOneFirst) {
  test::SummaryFixture tree;
  TCellGrid grid;
  const TDirectorySummary summary = summarize(grid, tree.recursiveListing(), {true, false, tree.root()});
  const std::string r = tree.root();
  ASSERT_EQ(summary.Sections.size(), 4u);
  EXPECT_EQ(summary.ShownColumns, 3);

  const TSummarySection& top = summary.Sections[0];
  EXPECT_EQ(top.Folder, r);
  EXPECT_TRUE(top.HasSubfolders);
  // On disk, not hidden, in name order; their computed sizes add up.
  EXPECT_EQ(names(grid, top.SubfolderRows), (Names{"sub1", "sub2"}));
  EXPECT_EQ(top.FolderBytes, 6);
  // Without case: a.txt before B.txt.
  EXPECT_EQ(names(grid, top.FileRows), (Names{"a.txt", "B.txt"}));
  EXPECT_EQ(top.FileBytes, 2010);
  EXPECT_EQ(top.FoldersLine(), "Folders: 2  Size: 6 bytes (6 bytes)");
  EXPECT_EQ(top.FilesLine(), "Files: 2  Size: 1.96 KB (2010 bytes)");

  EXPECT_EQ(summary.Sections[1].Folder, r + "sub1/");
  EXPECT_EQ(names(grid, summary.Sections[1].SubfolderRows), (Names{"deep"}));
  EXPECT_EQ(names(grid, summary.Sections[1].FileRows), (Names{"c.txt"}));
  // No subfolder on disk: no "Folders:" part.
  EXPECT_EQ(summary.Sections[2].Folder, r + "sub1/deep/");
  EXPECT_FALSE(summary.Sections[2].HasSubfolders);
  EXPECT_EQ(names(grid, summary.Sections[2].FileRows), (Names{"d.txt"}));
  EXPECT_EQ(summary.Sections[3].Folder, r + "sub2/");
  EXPECT_TRUE(summary.Sections[3].FileRows.empty());
  EXPECT_EQ(summary.Sections[3].FilesLine(), "Files: 0  Size: 0 bytes (0 bytes)");

  EXPECT_EQ(summary.TotalFolders, 3);
  EXPECT_EQ(summary.TotalFiles, 4);
  EXPECT_EQ(summary.TotalLine(), "TOTAL  Folders: 3   Files: 4");
  EXPECT_EQ(TotalStatusLine("7 items"), "TOTAL: 7 items");
}

// Without "Folder Sizes" the folders' sizes are not known: the report says how many, not
// that they hold 0 bytes; a size known for one folder only is no total either.
TEST(DirectorySummary, FolderSizesThatWereNotComputedAreNotGiven) {
  test::SummaryFixture tree;
  const std::string r = tree.root();
  struct SizeCase {
    std::vector<std::optional<std::int64_t>> sub1AndSub2;
    std::string foldersLine;
  };
  const SizeCase cases[] = {
      {{std::nullopt, std::nullopt}, "Folders: 2"},
      {{6, std::nullopt}, "Folders: 2"},
      {{6, 0}, "Folders: 2  Size: 6 bytes (6 bytes)"},
  };
  for (const SizeCase& c : cases) {
    TListSnapshot list = tree.recursiveListing();
    list.Items[2].Size = c.sub1AndSub2[0];
    list.Items[3].Size = c.sub1AndSub2[1];
    TCellGrid grid;
    const TDirectorySummary summary = summarize(grid, list, {true, false, r});
    ASSERT_FALSE(summary.Sections.empty());
    EXPECT_EQ(summary.Sections[0].FoldersLine(), c.foldersLine);
    EXPECT_EQ(summary.Sections[0].FilesLine(), "Files: 2  Size: 1.96 KB (2010 bytes)");
  }
}

// With "Hidden" ticked a dot-folder gets its own section and counts in its parent's
// "Folders:" and in the total, as every section the report lists does.
TEST(DirectorySummary, HiddenFoldersListedAreCountedWhereTheyAreListed) {
  test::SummaryFixture tree;
  const std::string r = tree.root();
  TListSnapshot list = tree.recursiveListing();
  list.Items.push_back(test::SummaryFixture::folder(r, ".hidden", 1));
  list.Items.push_back(test::SummaryFixture::file(r + ".hidden/", "x.txt", "1 bytes", 1));
  TCellGrid grid;
  TSummaryScope scope{true, false, r};
  scope.Hidden = true;
  const TDirectorySummary summary = summarize(grid, list, scope);
  ASSERT_EQ(summary.Sections.size(), 5u);
  EXPECT_EQ(names(grid, summary.Sections[0].SubfolderRows), (Names{".hidden", "sub1", "sub2"}));
  EXPECT_EQ(summary.Sections[0].FoldersLine(), "Folders: 3  Size: 7 bytes (7 bytes)");
  EXPECT_EQ(summary.TotalLine(), "TOTAL  Folders: 4   Files: 5");
}

TEST(DirectorySummary, ARecursiveListingOfAFolderWithoutFilesStillStartsWithIt) {
  test::SummaryFixture tree;
  TListSnapshot list = tree.recursiveListing();
  std::erase_if(list.Items, [&](const TListSnapshotItem& item) { return item.FullPath.find("/sub1") == std::string::npos; });
  TCellGrid grid;
  const TDirectorySummary summary = summarize(grid, list, {true, false, tree.root()});
  ASSERT_EQ(summary.Sections.size(), 3u);
  EXPECT_EQ(summary.Sections[0].Folder, tree.root());
  EXPECT_EQ(names(grid, summary.Sections[0].SubfolderRows), (Names{"sub1"}));
  EXPECT_TRUE(summary.Sections[0].FileRows.empty());
}

TEST(DirectorySummary, AOneLevelListingHasOneSectionWithWhatIsListed) {
  test::SummaryFixture tree;
  const std::string r = tree.root();
  struct Case {
    const char* what;
    std::vector<TListSnapshotItem> items;
    Names subfolders;
    Names files;
  };
  const std::vector<Case> cases{
      // sub2 is on disk but filtered out of the listing: not under "Folders:".
      {"files and one folder",
       {test::SummaryFixture::file(r, "B.txt", "2 KB", 2000), test::SummaryFixture::folder(r, "sub1", 0),
        test::SummaryFixture::file(r, "a.txt", "10 bytes", 10)},
       {"sub1"},
       {"a.txt", "B.txt"}},
      // Only folders listed: the listed folder is still the section, not the first subfolder.
      {"folders without files",
       {test::SummaryFixture::folder(r, "sub2", 0), test::SummaryFixture::folder(r, "sub1", 0)},
       {"sub1", "sub2"},
       {}},
  };
  for (const Case& c : cases) {
    TListSnapshot list({"Name", "Size"});
    list.Items = c.items;
    TCellGrid grid;
    const TDirectorySummary summary = summarize(grid, list, {false, false, r});
    ASSERT_EQ(summary.Sections.size(), 1u) << c.what;
    EXPECT_EQ(summary.Sections[0].Folder, r) << c.what;
    EXPECT_EQ(names(grid, summary.Sections[0].SubfolderRows), c.subfolders) << c.what;
    EXPECT_EQ(names(grid, summary.Sections[0].FileRows), c.files) << c.what;
    EXPECT_FALSE(summary.FoldersOnlyLayout);
  }
}

TEST(DirectorySummary, FoldersOnlyOfOneLevelTakesTheListedFolderFromTheItems) {
  test::SummaryFixture tree;
  TListSnapshot list({"Name", "Size"});
  list.Items = {test::SummaryFixture::folder(tree.root(), "sub2", 0), test::SummaryFixture::folder(tree.root(), "sub1", 6)};
  TCellGrid grid;
  // Without the listed folder given, the parent of the items' folders stands for it.
  const TDirectorySummary summary = summarize(grid, list, {false, true, ""});
  EXPECT_TRUE(summary.FoldersOnlyLayout);
  ASSERT_EQ(summary.Sections.size(), 1u);
  EXPECT_EQ(summary.Sections[0].Folder, tree.root());
  EXPECT_EQ(names(grid, summary.Sections[0].SubfolderRows), (Names{"sub1", "sub2"}));
  EXPECT_EQ(summary.Sections[0].FolderBytes, 6);
  EXPECT_EQ(summary.TotalFolders, 2);
}

// (An empty size is one not known: see the folder that does not answer below.)
TEST(DirectorySummary, SizesThatAreNoNumbersAreNotCounted) {
  TCellGrid grid;
  grid.SetColCount(5);
  grid.SetRowCount(4);
  const std::vector<std::vector<std::string_view>> rows{
      {"Name", "", "", "", ""}, {"x", "", "/nowhere/x", "12", "/nowhere/"}, {"y", "", "/nowhere/y", "?", "/nowhere/"},
      {"z", "", "/nowhere/z", "1e3", "/nowhere/"}};
  for (std::size_t r = 0; r < rows.size(); ++r)
    grid.SetRow(static_cast<int>(r), rows[r]);
  const TDirectorySummary summary = SummarizeDirectories(grid, {false, false, "/nowhere/"});
  ASSERT_EQ(summary.Sections.size(), 1u);
  EXPECT_EQ(summary.Sections[0].FileCount(), 3);
  EXPECT_EQ(summary.Sections[0].FileBytes, 12);
  EXPECT_FALSE(summary.Sections[0].HasSubfolders);
}

TEST(DirectorySummary, FoldersThatDifferInCaseOrInBytesThatAreNoTextStayApart) {
  test::TempFolder temp;
  const std::string r = (temp / "t").string() + "/";
  for (const char* name : {"X", "x", "bad\xFF", "bad\xFE"})
    test::writeFile(r + name + "/f.txt", "f");
  TListSnapshot list({"Name"});
  for (const char* name : {"X", "x", "bad\xFF", "bad\xFE"})
    list.Items.push_back({{"f.txt"}, false, r + name + "/f.txt", 1});
  for (const char* name : {"bad\xFE", "x", "X", "bad\xFF"})
    list.Items.push_back({{name}, true, r + name + "/", 1});
  TCellGrid grid;
  const TDirectorySummary summary = summarize(grid, list, {true, false, r});
  ASSERT_EQ(summary.Sections.size(), 5u);
  EXPECT_EQ(summary.Sections[0].SubfolderRows.size(), 4u);
  for (std::size_t s = 1; s < summary.Sections.size(); ++s) {
    EXPECT_EQ(summary.Sections[s].FileCount(), 1) << summary.Sections[s].Folder;
    EXPECT_EQ(summary.Sections[s].FolderCount(), 0) << summary.Sections[s].Folder;
  }
  // Two folders whose names are no UTF-8 keep titles of their own.
  EXPECT_EQ(summary.Sections[1].Title(), r + "bad\\xFE/");
  EXPECT_EQ(summary.Sections[2].Title(), r + "bad\\xFF/");
  EXPECT_EQ(summary.TotalFiles, 4);
}

// Sections follow their folders without case, whatever the bytes say: "_" (0x5F) sorts
// before the letters and "B" after "a", where byte order puts "B" first and "_" between.
TEST(DirectorySummary, SectionsAreInTheFoldersOrderWithoutCaseNotInByteOrder) {
  test::TempFolder temp;
  const std::string r = (temp / "t").string() + "/";
  TListSnapshot list({"Name"});
  for (const char* name : {"B", "a", "_z", "b"}) {
    test::writeFile(r + name + "/f.txt", "f");
    list.Items.push_back({{"f.txt"}, false, r + name + "/f.txt", 1});
  }
  TCellGrid grid;
  const TDirectorySummary summary = summarize(grid, list, {true, false, r});
  std::vector<std::string> folders;
  for (const TSummarySection& section : summary.Sections)
    folders.push_back(section.Folder.substr(r.size()));
  // "B" and "b" are equal without case and keep the listing's order.
  EXPECT_EQ(folders, (Names{"", "_z/", "a/", "B/", "b/"}));
}

TEST(ListSubfolders, RealVisibleFoldersInNameOrder) {
  test::TempFolder temp;
  const fs::path root = temp / "r";
  for (const char* name : {"beta", "Alpha", ".dot", "gamma"})
    fs::create_directories(root / name);
  test::writeFile(root / "file.txt", "x");
  fs::create_directory_symlink(root / "beta", root / "link");
  const std::string r = root.string();
  const std::vector<std::string> expected{r + "/Alpha", r + "/beta", r + "/gamma"};
  EXPECT_EQ(ListSubfolders(r), expected);
  EXPECT_EQ(ListSubfolders(r + "/"), expected);
  EXPECT_EQ(ListSubfolders(r, true), (std::vector<std::string>{r + "/.dot", r + "/Alpha", r + "/beta", r + "/gamma"}));
  EXPECT_EQ(ListSubfolders(r + "/missing"), Names{});
  EXPECT_EQ(ListSubfolders(r + "/file.txt"), Names{});
  EXPECT_EQ(ListSubfolders(""), Names{});
}

// A folder on a share that does not answer is not known, never "no subfolders": the ask gives
// it up after the hung-call limit, a stop ends the wait at once (a Cancel), and its section
// has the subfolders the listing found and says so, without their size; the sections that
// answered keep theirs. A file listed by name only (its size not known) leaves its
// section's file size unknown rather than short.
TEST(ListSubfolders, AFolderThatDoesNotAnswerIsNotKnownAndAStopEndsTheWait) {
  test::SummaryFixture tree;
  TListSnapshot list = tree.recursiveListing();
  list.Items[4].Cells[1].clear();  // sub1/c.txt
  list.Items[4].Size = std::nullopt;
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped" : "given up");
    auto reader = test::hungFolderReader(tree.rootPath().filename().string());
    std::atomic<bool> stop{false};
    TSubfolderAsk ask;  // the root's reading hangs
    ask.search.reader = reader;
    ask.search.hungCalls = std::make_shared<THungCalls>();
    ask.search.hungCallLimit = stopped ? std::chrono::hours(1) : std::chrono::milliseconds(200);
    ask.stop = &stop;
    auto asked = std::async(std::launch::async, [&] {
      TCellGrid grid;
      FillSummaryGrid(grid, list, TCustomPrefs(), TGridStyleContext());
      grid.SetFixedRows(1);
      grid.ReorderRows(FolderRowOrder(grid));
      return SummarizeFolderOrderedGrid(grid, {true, false, tree.root()}, {}, ask);
    });
    ASSERT_TRUE(reader->waitUntilHeld());
    const auto stoppedAt = std::chrono::steady_clock::now();
    if (stopped) stop = true;
    const TDirectorySummary summary = asked.get();
    if (stopped) {
      EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, std::chrono::seconds(1));
    }
    ASSERT_FALSE(summary.Sections.empty());
    EXPECT_EQ(summary.Sections.front().Folder, tree.root());
    const TSummarySection& root = summary.Sections.front();
    EXPECT_TRUE(root.HasSubfolders) << "the listed sub1 and sub2";
    EXPECT_EQ(root.SubfolderRows.size(), 2u);
    EXPECT_TRUE(root.NotAnswered);
    EXPECT_EQ(root.FoldersLine(), "Folders: 2");
    EXPECT_EQ(root.NotAnsweredLine(), "The disk did not answer: its folders are those listed");
    if (!stopped) {
      EXPECT_EQ(summary.UnansweredFolders, 1);
      EXPECT_EQ(summary.UnansweredLine(), "The disk did not answer for 1 folder(s), first: " + tree.root());
      ASSERT_EQ(summary.Sections.size(), 4u);
      const TSummarySection& sub1 = summary.Sections[1];
      EXPECT_FALSE(sub1.NotAnswered);
      EXPECT_EQ(sub1.NotAnsweredLine(), "");
      EXPECT_EQ(sub1.FoldersLine(), "Folders: 1  Size: 1 bytes (1 bytes)");
      EXPECT_EQ(sub1.FilesLine(), "Files: 1");
      EXPECT_EQ(summary.Sections[2].FilesLine(), "Files: 1  Size: 1 bytes (1 bytes)");
    }
    ask.search.reader.reset();
    EXPECT_TRUE(test::releaseAndWaitForTheThreadsLeftBehind(std::move(reader))) << "the thread left behind did not end";
  }
}

// The summary's folders are asked one after another by one thread that reads ahead: a folder
// that hangs in the middle is not known, and the folders after it are still answered (by a
// thread in its place). Its call counts at its device until it returns: where that is the
// device's bound, the device's other folders are not known meanwhile, and answered after.
TEST(TSubfolderAsker, AFolderThatHangsCostsItselfOnlyAndHoldsItsDeviceUntilItReturns) {
  test::TempFolder temp;
  for (const char* folder : {"a/x", "held/y", "b/z1", "b/Z0"})
    fs::create_directories(temp / folder);
  const std::string r = temp.path().string();
  const Names b{r + "/b/Z0", r + "/b/z1"};
  for (const unsigned bound : {THungCalls::kDefaultBound, 1u}) {
    SCOPED_TRACE(bound);
    auto reader = test::hungFolderReader("held");
    TSubfolderAsk ask;
    ask.search.reader = reader;
    ask.search.hungCalls = std::make_shared<THungCalls>(bound);
    ask.search.hungCallLimit = std::chrono::milliseconds(150);
    {
      TSubfolderAsker asker({r + "/a/", r + "/held", r + "/b"}, false, ask);
      EXPECT_EQ(asker.take(0), Names{r + "/a/x"});
      EXPECT_EQ(asker.take(1), std::nullopt);
      EXPECT_EQ(asker.take(2), bound > 1 ? std::optional(b) : std::nullopt);
    }
    ask.search.reader.reset();
    EXPECT_TRUE(test::releaseAndWaitForTheThreadsLeftBehind(std::move(reader))) << "the thread left behind did not end";
    EXPECT_EQ(ListSubfolders(r + "/b", false, ask), b);
  }
}
