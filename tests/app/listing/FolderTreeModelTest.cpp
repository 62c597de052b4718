#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/listing/TFolderTreeModel.h"
#include "platform/fs/FileSystemAsk.h"
#include "tests/app/listing/FakeListingWindow.h"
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

} // namespace
} // namespace foliant
