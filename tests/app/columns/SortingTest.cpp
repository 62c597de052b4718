// Size order with folder sizes, the sort drop-down and double-click navigation.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <random>
#include <tuple>

#include "app/columns/ListNavigation.h"
#include "app/columns/SFLCompare.h"
#include "app/columns/TShellThumbnail.h"
#include "app/columns/TSortChoice.h"
#include "platform/base/TCollation.h"
#include "platform/props/samples/SampleFiles.h"
#include "tests/app/columns/ColumnsTestSupport.h"
#include "tests/app/listing/FakeListingWindow.h"
#include "tests/platform/fs/FsFixtures.h"
#include "tests/support/TestFolders.h"

namespace foliant {
namespace {

TEST(SFLCompare, FoldersBySizeLargestFirstAndEqualSizesByName) {
  const TSizeSortItem f10{true, 10, "b"}, f20{true, 20, "a"}, f10b{true, 10, "a"}, file{false, 10, "x"};
  EXPECT_EQ(SFLCompare(&f10, &f20, true, true), 1);
  EXPECT_EQ(SFLCompare(&f20, &f10, true, true), -1);
  // The fault: equal sizes gave 1 in both orders. Now they order by name, both ways.
  EXPECT_EQ(SFLCompare(&f10, &f10b, true, true), 1);
  EXPECT_EQ(SFLCompare(&f10b, &f10, true, true), -1);
  EXPECT_EQ(SFLCompare(&f10, &f10, true, true), 0);
  // Files, folder sizes off, another column or a missing item: the list decides.
  EXPECT_FALSE(SFLCompare(&file, &f10, true, true));
  EXPECT_FALSE(SFLCompare(&f10, &f20, false, true));
  EXPECT_FALSE(SFLCompare(&f10, &f20, true, false));
  EXPECT_FALSE(SFLCompare(nullptr, &f20, true, true));
}

// Sorts by the Size column and waits for a background sort to end.
void sortBySize(TFileListModel& list, Qt::SortOrder order) {
  QSignalSpy finished(&list, &TFileListModel::sortFinished);
  list.sort(list.columnOf(TListColumn::Size), order);
  ASSERT_TRUE(test::waitUntil([&] { return !finished.isEmpty(); }));
}

// A name's place in the order of no language in particular (the tests' locale is C): its
// collation key, then its bytes.
std::string collated(const QString& name) {
  static TCollation collation("");
  const QByteArray bytes = name.toUtf8();
  return std::string(collation.key(bytes.toStdString())) + '\0' + bytes.toStdString();
}

TEST(SFLCompare, TenThousandEqualFoldersSortStablyByName) {
  std::vector<test::TestEntry> entries;
  for (int i = 0; i < 10'000; ++i) entries.push_back({"dir" + std::to_string((i * 7919) % 10'000), true, 0});
  TFileListModel list;
  list.setSortRule(folderSizeSortRule());
  list.setDisplay({true, false, true});
  list.appendBatch(test::batchOf("/data", entries));
  for (std::uint32_t e = 0; e < list.result().size(); ++e) list.setFolderSize(e, 4096);
  sortBySize(list, Qt::AscendingOrder);
  std::vector<QString> first;
  for (int row = 0; row < list.rowCount(); ++row) first.push_back(list.caption(row));
  EXPECT_TRUE(std::is_sorted(first.begin(), first.end(),
                             [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }));
  sortBySize(list, Qt::AscendingOrder);
  for (int row = 0; row < list.rowCount(); ++row) ASSERT_EQ(list.caption(row), first[static_cast<std::size_t>(row)]);
}

TEST(FileListSort, ASortStartedDuringAnotherEndsTheWait) {
  std::vector<test::TestEntry> entries;
  for (int i = 0; i < 2 * TFileListModel::kBackgroundSortRows; ++i)
    entries.push_back({"f" + std::to_string(i), false, (i * 7919) % 10'007});
  TFileListModel list;
  list.appendBatch(test::batchOf("/data", entries));
  QSignalSpy finished(&list, &TFileListModel::sortFinished);
  const int size = list.columnOf(TListColumn::Size);
  list.sort(size, Qt::AscendingOrder);
  list.sort(size, Qt::DescendingOrder);  // the first sort's late result must not end this one
  ASSERT_TRUE(test::waitUntil([&] { return !finished.isEmpty(); }));
  EXPECT_FALSE(list.sorting());
  std::vector<std::int64_t> sizes;
  for (int row = 0; row < list.rowCount(); ++row) sizes.push_back(list.result().entry(list.entryAt(row)).stat.size);
  EXPECT_TRUE(std::is_sorted(sizes.rbegin(), sizes.rend()));
  EXPECT_EQ(finished.count(), 1);
}

TEST(FileListSort, NamesCollatedOnTheWorkerSortAndABatchAddedMeanwhileStaysWhole) {
  std::vector<test::TestEntry> entries;
  for (int i = 0; i < 2 * TFileListModel::kBackgroundSortRows; ++i)
    entries.push_back({(i % 2 ? "F" : "f") + std::to_string((i * 7919) % 20'011), false, 1});
  TFileListModel list;
  list.appendBatch(test::batchOf("/data", entries));
  QSignalSpy finished(&list, &TFileListModel::sortFinished);
  const int name = list.columnOf(TListColumn::Name);
  list.sort(name, Qt::AscendingOrder);
  ASSERT_TRUE(test::waitUntil([&] { return finished.count() == 1; }));
  const auto collatedNames = [&] {
    std::vector<std::string> names;
    for (int row = 0; row < list.rowCount(); ++row) names.push_back(collated(list.caption(row)));
    return names;
  };
  const std::vector<std::string> ascending = collatedNames();
  EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
  list.sort(name, Qt::DescendingOrder);
  ASSERT_TRUE(test::waitUntil([&] { return finished.count() == 2; }));
  EXPECT_EQ(collatedNames(), std::vector<std::string>(ascending.rbegin(), ascending.rend()));

  // The next batch waits for the worker to have read the names it sorts, then is added.
  list.sort(name, Qt::AscendingOrder);
  TSearchBatch more = test::batchOf("/data", {{"late.txt", false, 2}});
  more.folders.clear(); // the folder came with the first batch
  list.appendBatch(more);
  ASSERT_TRUE(test::waitUntil([&] { return finished.count() == 3; }));
  ASSERT_EQ(list.rowCount(), static_cast<int>(entries.size()) + 1);
  int late = 0;
  for (int row = 0; row < list.rowCount(); ++row) late += list.caption(row) == "late.txt";
  EXPECT_EQ(late, 1);
}

// Names in the user's language, numbers by value; names that are no UTF-8 (their bad bytes
// collate alike) and texts of a column too, by their bytes after the collation, whatever
// order they arrived in.
TEST(FileListSort, NamesAndTextsInTheUsersCollationTheSameOnEveryRun) {
  test::ScopedEnvironment env;
  env.set("LC_ALL", "de_DE.UTF-8");
  const std::vector<std::string> order{"apple", "\xC3\xA4rger", "\xC3\xA9" "clair", "\xC3\x89" "clair", "file2",
                                       "file10", "Zebra", "\xEF\xBF\xBD", "\xFE", "\xFF"};
  for (const bool reversed : {false, true}) {
    std::vector<test::TestEntry> entries;
    for (const std::string& name : order) entries.push_back({name, false, 1});
    if (reversed) std::reverse(entries.begin(), entries.end());
    TFileListModel list;
    list.appendBatch(test::batchOf("/data", entries));
    list.sort(list.columnOf(TListColumn::Name), Qt::AscendingOrder);
    std::vector<std::string> names;
    for (int row = 0; row < list.rowCount(); ++row) names.emplace_back(list.result().name(list.entryAt(row)));
    EXPECT_EQ(names, order) << "reversed " << reversed;
  }
}

// A tree whose folders all hold the same names, delivered as the search's threads may: each
// folder's entries together and in the folder's own order, the folders (a parent before its
// children) in an order that `seed` shuffles.
struct TieFolder {
  std::string name;  // the listed folder's whole path, or a name within `parent`
  int parent = -1;
};
TSearchBatch shuffledTreeBatch(const std::vector<TieFolder>& tree, int namesPerFolder, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<int> ready{0}, announced;
  std::vector<std::uint32_t> idOf(tree.size());
  while (!ready.empty()) {
    const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, ready.size() - 1)(random);
    const int folder = ready[pick];
    ready.erase(ready.begin() + static_cast<std::ptrdiff_t>(pick));
    idOf[static_cast<std::size_t>(folder)] = static_cast<std::uint32_t>(announced.size());
    announced.push_back(folder);
    for (std::size_t child = 0; child < tree.size(); ++child)
      if (tree[child].parent == folder) ready.push_back(static_cast<int>(child));
  }
  TSearchBatch batch;
  for (const int folder : announced) {
    const TieFolder& f = tree[static_cast<std::size_t>(folder)];
    TFolderRecord record;
    record.id = idOf[static_cast<std::size_t>(folder)];
    record.parent = f.parent < 0 ? kNoFolder : idOf[static_cast<std::size_t>(f.parent)];
    record.nameLength = static_cast<std::uint32_t>(f.name.size());
    record.nameOffset = batch.addName(f.name);
    batch.folders.push_back(record);
  }
  for (const int folder : announced) {
    for (int i = 0; i < namesPerFolder; ++i) {
      // Every folder holds the same names, which differ in case only by pairs.
      const std::string name = (i % 2 ? "NAME" : "name") + std::to_string(i / 2);
      TEntryRecord entry;
      entry.nameLength = static_cast<std::uint32_t>(name.size());
      entry.nameOffset = batch.addName(name);
      entry.folder = idOf[static_cast<std::size_t>(folder)];
      entry.stat.size = i % 3;
      entry.stat.mode = 0100644;
      batch.entries.push_back(entry);
    }
  }
  return batch;
}

TEST(FileListSort, EqualKeysOrderTheSameWhateverOrderTheFoldersArrivedIn) {
  const std::vector<TieFolder> tree{{"/data", -1}, {"b", 0}, {"a", 0}, {"c", 1}, {"d", 0}, {"b2", 0}, {"x", 3}};
  // A short list sorts at once, a long one on a worker.
  for (const int namesPerFolder : {10, 2 * TFileListModel::kBackgroundSortRows / 7}) {
    TFileListModel list;
    const int name = list.columnOf(TListColumn::Name);
    const int size = list.columnOf(TListColumn::Size);
    const auto caption = [&](int row) { return list.caption(row); };
    const auto sizeOf = [&](int row) { return list.result().entry(list.entryAt(row)).stat.size; };
    const std::vector<std::tuple<int, Qt::SortOrder, std::function<bool(int, int)>>> sorts{
        {name, Qt::AscendingOrder, [&](int a, int b) { return caption(a) == caption(b); }},
        {name, Qt::DescendingOrder, [&](int a, int b) { return caption(a) == caption(b); }},
        {size, Qt::AscendingOrder, [&](int a, int b) { return sizeOf(a) == sizeOf(b); }},
        {size, Qt::DescendingOrder, [&](int a, int b) { return sizeOf(a) == sizeOf(b); }}};
    std::vector<std::vector<std::string>> firstRun;
    for (unsigned seed = 1; seed <= 5; ++seed) {
      list.clear();
      list.appendBatch(shuffledTreeBatch(tree, namesPerFolder, seed));
      for (std::size_t s = 0; s < sorts.size(); ++s) {
        const auto& [column, order, tied] = sorts[s];
        QSignalSpy finished(&list, &TFileListModel::sortFinished);
        list.sort(column, order);
        ASSERT_TRUE(test::waitUntil([&] { return !finished.isEmpty(); }));
        std::vector<std::string> paths;
        for (int row = 0; row < list.rowCount(); ++row) {
          paths.push_back(list.fullPath(row));
          if (row == 0 || !tied(row - 1, row)) continue;
          // Rows of equal sizes by name; of equal names by folder path, each folder's rows in its
          // own order.
          if (column == size && caption(row - 1) != caption(row)) {
            ASSERT_LT(collated(caption(row - 1)), collated(caption(row))) << "sort " << s << ", seed " << seed;
            continue;
          }
          const TEntryRecord& before = list.result().entry(list.entryAt(row - 1));
          const TEntryRecord& here = list.result().entry(list.entryAt(row));
          const std::string beforeFolder = list.result().folderPath(before.folder);
          const std::string hereFolder = list.result().folderPath(here.folder);
          ASSERT_TRUE(beforeFolder < hereFolder || (beforeFolder == hereFolder && list.entryAt(row - 1) < list.entryAt(row)))
              << "sort " << s << ", seed " << seed << ": " << paths[paths.size() - 2] << " before " << paths.back();
        }
        if (seed == 1) {
          firstRun.push_back(std::move(paths));
        } else {
          EXPECT_TRUE(paths == firstRun[s]) << "sort " << s << " with " << namesPerFolder
                                            << " names per folder differs after shuffle " << seed;
        }
      }
    }
  }
}

TEST(SFLCompare, MixedListKeepsFoldersTogether) {
  TFileListModel list;
  list.setSortRule(folderSizeSortRule());
  list.setDisplay({true, false, true});
  list.appendBatch(test::batchOf("/d", {{"small", true}, {"big", true}, {"f15", false, 15}, {"f5", false, 5}}));
  list.setFolderSize(0, 10);
  list.setFolderSize(1, 20);
  sortBySize(list, Qt::AscendingOrder);
  std::vector<QString> order;
  for (int row = 0; row < list.rowCount(); ++row) order.push_back(list.caption(row));
  EXPECT_EQ(order, (std::vector<QString>{"big", "small", "f5", "f15"}));
  sortBySize(list, Qt::DescendingOrder);  // the reverse flag negates every comparison
  order.clear();
  for (int row = 0; row < list.rowCount(); ++row) order.push_back(list.caption(row));
  EXPECT_EQ(order, (std::vector<QString>{"f15", "f5", "small", "big"}));
}

TEST(SortChoice, DropDownSkipsZeroWidthColumnsAndSortsTheRightOne) {
  test::FakeListingWindow window;
  TSortChoice sort(window);
  EXPECT_EQ(sort.items(), (QStringList{"Name", "In Folder", "Size", "Item Type", "Modified Date"}));
  TFileListModel list;
  list.appendBatch(test::batchOf("/d", {{"b", false, 1}, {"a", false, 2}}));
  // "In Folder" is zero pixels wide.
  const auto width = [](int column) { return column == 1 ? 0 : 100; };
  sort.gpSortDropDown(list, false, width);
  EXPECT_EQ(sort.items(), (QStringList{"Name", "Size", "Item Type", "Date modified"}));
  sort.setItemIndex(1);
  EXPECT_EQ(sort.selectedColumn(), list.columnOf(TListColumn::Size));
  sort.btnSortClick(list);
  EXPECT_EQ(window.panels[1], "Ready...");
  EXPECT_EQ(list.caption(0), "b");
  // A header click selects its caption; the same header again reverses.
  EXPECT_EQ(sort.SFLColumnClick(list, 0, width), Qt::AscendingOrder);
  EXPECT_EQ(sort.items()[sort.itemIndex()], "Name");
  EXPECT_EQ(sort.SFLColumnClick(list, 0, width), Qt::DescendingOrder);
  EXPECT_TRUE(sort.reverseSortOrder());
  EXPECT_EQ(sort.SFLColumnClick(list, 2, width), Qt::AscendingOrder);
}

TEST(Navigation, DoubleClickEntersFoldersOnly) {
  test::TempDir dir;
  mkdir((dir.path() + "/sub").c_str(), 0755);
  TFileListModel list;
  list.appendBatch(test::batchOf(dir.path(), {{"sub", true}, {"file.txt", false, 3}, {"gone", true}}));
  EXPECT_EQ(SFLDblClick(list, 0), dir.path() + "/sub/");
  EXPECT_FALSE(SFLDblClick(list, 1));
  EXPECT_FALSE(SFLDblClick(list, 7));
  EXPECT_EQ(SFLSelectItem(list, 0, true), dir.path() + "/sub/");
  EXPECT_FALSE(SFLSelectItem(list, 0, false));
  EXPECT_FALSE(SFLSelectItem(list, 2, true));  // no longer exists: the thumbnail stays
}

} // namespace
} // namespace foliant

namespace foliant {
namespace {

TEST(Thumbnail, PicturesScaledFoldersAsIcons) {
  test::TempDir dir;
  samples::writeJpeg(dir.path() + "/big.jpg", 600, 300, {});
  const TShellThumbnail::Picture picture = TShellThumbnail::load(dir.path() + "/big.jpg");
  ASSERT_FALSE(picture.image.isNull());
  EXPECT_EQ(picture.image.size(), QSize(256, 128));
  EXPECT_EQ(TShellThumbnail::load(dir.path()).iconName, "folder");
  EXPECT_TRUE(TShellThumbnail::load(dir.path() + "/none.jpg").image.isNull());

  TShellThumbnail thumbnail;
  QSignalSpy ready(&thumbnail, &TShellThumbnail::thumbnailReady);
  thumbnail.showPath(dir.path() + "/big.jpg");
  ASSERT_TRUE(test::waitUntil([&] { return !ready.isEmpty(); }));
  EXPECT_EQ(ready[0][2].toString(), QString::fromStdString(dir.path() + "/big.jpg"));
}

} // namespace
} // namespace foliant
