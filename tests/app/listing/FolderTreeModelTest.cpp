#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/listing/TFolderTreeModel.h"
#include "platform/fs/FileSystemAsk.h"
#include "tests/app/listing/FakeListingWindow.h"
#include "tests/support/HeldDevice.h"
#include "tests/platform/fs/FsFixtures.h"

namespace foliant {
namespace {

TEST(FolderTreeModel, PlacesAtTheTop) {
  TFolderTreeModel model;
  std::vector<QString> captions;
  for (int row = 0; row < model.rowCount(); ++row) captions.push_back(model.index(row, 0).data().toString());
  EXPECT_EQ(captions, (std::vector<QString>{"Home", "Desktop", "Computer", "Trash", "Recent", "Fonts"}));
  EXPECT_EQ(model.location(model.placeIndex(TFolderLocation::Kind::Trash)).kind, TFolderLocation::Kind::Trash);
  EXPECT_FALSE(model.location(model.placeIndex(TFolderLocation::Kind::Fonts)).hasFileSystemPath());
  EXPECT_GT(model.rowCount(model.placeIndex(TFolderLocation::Kind::Computer)), 0) << "the mounted volumes";
}

TEST(FolderTreeModel, ReadsSubfoldersLazilyOffTheUserInterfaceThread) {
  test::TempDir dir;
  for (const char* name : {"beta", "Alpha", ".hidden", "gamma", "kept.zip"}) mkdir((dir.path() + "/" + name).c_str(), 0755);
  test::writeBytes(dir.path() + "/file.txt", 1);
  test::writeBytes(dir.path() + "/pack.zip", 1);
  symlink("beta", (dir.path() + "/link-to-beta").c_str());
  TFolderTreeModel model;
  const QModelIndex folder = model.indexForPath(dir.path());
  ASSERT_TRUE(folder.isValid());
  EXPECT_EQ(model.location(folder).path, dir.path());
  ASSERT_TRUE(model.canFetchMore(folder));
  QSignalSpy loaded(&model, &TFolderTreeModel::folderLoaded);
  model.fetchMore(folder);
  EXPECT_EQ(model.rowCount(folder), 0) << "rows arrive later";
  ASSERT_TRUE(test::waitUntil([&] { return loaded.count() > 0; }));
  std::vector<QString> names;
  for (int row = 0; row < model.rowCount(folder); ++row) names.push_back(model.index(row, 0, folder).data().toString());
  EXPECT_EQ(names, (std::vector<QString>{"Alpha", "beta", "gamma", "kept.zip", "link-to-beta", "pack.zip"}));
  const QModelIndex zip = model.index(5, 0, folder);
  EXPECT_TRUE(model.location(zip).isZipFile());
  EXPECT_FALSE(model.hasChildren(zip));
  // A folder named as a ZIP file is a folder.
  const QModelIndex zipNamedFolder = model.index(3, 0, folder);
  EXPECT_FALSE(model.location(zipNamedFolder).isZipFile());
  EXPECT_TRUE(model.hasChildren(zipNamedFolder));
  model.setShowHidden(true);
  const QModelIndex again = model.indexForPath(dir.path() + "/.hidden");
  EXPECT_TRUE(again.isValid());
}

// A link beside the folders may name a share that no longer answers: the folders whose
// kind the reading gives are found before any link is looked up, so a reading given up on
// a hung lookup still has them.
TEST(FolderTreeModel, FoldersAreFoundBeforeTheLinksBesideThemAreLookedUp) {
  test::TempDir dir;
  symlink("zeta", (dir.path() + "/a-link").c_str());
  for (const char* name : {"zeta", "b-folder"}) mkdir((dir.path() + "/" + name).c_str(), 0755);
  std::vector<std::string> found;
  TCallWatch watch;
  TFolderTreeModel::scanSubfolders(dir.path(), false, watch,
                                   [&](TFolderTreeModel::Subfolder child) { found.push_back(child.name); });
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found.back(), "a-link");
}

// Stuck questions about one device cost its own folders only, and cost them nothing kept:
// a folder of that device is "not known" (neither empty nor missing, so no parent is taken
// for it), keeps its expander, and is read again once its device answers.
TEST(FolderTreeModel, AFolderThatDoesNotAnswerIsNotKnownAndReadAgainOnceItsDeviceAnswers) {
  test::TempDir dir;
  mkdir((dir.path() + "/sub").c_str(), 0755);
  mkdir((dir.path() + "/sub/inner").c_str(), 0755);
  {
    const test::HeldDevice otherDevice(THungCalls::Place{~std::uint64_t{0}, {}});
    TFolderTreeModel model;
    bool notKnown = true;
    EXPECT_TRUE(model.indexForPath(dir.path() + "/sub/inner", &notKnown).isValid()) << "a healthy disk lists itself";
    EXPECT_FALSE(notKnown);
  }
  TFolderTreeModel model;
  test::HeldDevice thisDevice(askPlaceOf(dir.path()));
  QSignalSpy notAnswering(&model, &TFolderTreeModel::folderNotAnswering);
  bool notKnown = false;
  EXPECT_FALSE(model.indexForPath(dir.path() + "/sub", &notKnown).isValid());
  EXPECT_TRUE(notKnown);
  EXPECT_FALSE(notAnswering.isEmpty());
  const QModelIndex stopped = qvariant_cast<QModelIndex>(notAnswering.first().at(0));
  EXPECT_TRUE(model.hasChildren(stopped)) << "not read as a folder without subfolders";
  EXPECT_TRUE(model.canFetchMore(stopped));
  // Not even a missing name is taken as gone while its folder does not answer.
  EXPECT_FALSE(model.indexForPath(dir.path() + "/no-such", &notKnown).isValid());
  EXPECT_TRUE(notKnown);

  thisDevice.release();
  const QModelIndex inner = model.indexForPath(dir.path() + "/sub/inner", &notKnown);
  ASSERT_TRUE(inner.isValid());
  EXPECT_EQ(model.location(inner).path, dir.path() + "/sub/inner");
  EXPECT_FALSE(model.indexForPath(dir.path() + "/no-such", &notKnown).isValid());
  EXPECT_FALSE(notKnown) << "a missing name in a folder that answered is gone";
}

} // namespace
} // namespace foliant
