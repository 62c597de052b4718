/*
 * Checks IsAdministrator against the effective user id, and FolderExists on folders, a link to
 * one, a file, a missing path and an empty path.
 */
#include "platform/os/FileChecks.h"

#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace foliant;

TEST(FileChecks, AdministratorMeansEffectiveRoot) { EXPECT_EQ(IsAdministrator(), ::geteuid() == 0); }

TEST(FileChecks, FolderExistsOnlyForFolders) {
  test::TempFolder temp;
  test::writeFile(temp / "file.txt", "x");
  std::filesystem::create_directory(temp / "sub");
  std::filesystem::create_directory_symlink(temp / "sub", temp / "link");
  EXPECT_TRUE(FolderExists(temp.path()));
  EXPECT_TRUE(FolderExists(temp / "sub"));
  // The link is followed, so it counts as a folder.
  EXPECT_TRUE(FolderExists(temp / "link"));
  EXPECT_FALSE(FolderExists(temp / "file.txt"));
  EXPECT_FALSE(FolderExists(temp / "missing"));
  EXPECT_FALSE(FolderExists(""));
}
