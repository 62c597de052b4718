#include "platform/os/Trash.h"

#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

class TrashTest : public ::testing::Test {
protected:
  void SetUp() override { test::useHomeBelow(m_env, m_temp.path()); }

  fs::path trash() const { return m_temp / "home/.local/share/Trash"; }

  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
};

TEST_F(TrashTest, MovesTheFileAndRecordsWhereItCameFrom) {
  const fs::path file = m_temp / "docs/my report%.txt";
  test::writeFile(file, "content");
  ASSERT_TRUE(DeleteToRecycleBin(file));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(test::readFile(trash() / "files/my report%.txt"), "content");
  const std::string info = test::readFile(trash() / "info/my report%.txt.trashinfo");
  const std::string encodedPath = (m_temp / "docs").string() + "/my%20report%25.txt";
  EXPECT_TRUE(std::regex_match(info, std::regex("\\[Trash Info\\]\nPath=" + std::regex_replace(encodedPath, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
                                                "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
      << info;
}

TEST_F(TrashTest, NumbersANameTheTrashAlreadyHolds) {
  for (int i = 0; i < 3; ++i) {
    test::writeFile(m_temp / "a/FoliantPro.xml", "v" + std::to_string(i));
    ASSERT_TRUE(DeleteToRecycleBin(m_temp / "a/FoliantPro.xml"));
  }
  EXPECT_EQ(test::readFile(trash() / "files/FoliantPro.xml"), "v0");
  EXPECT_EQ(test::readFile(trash() / "files/FoliantPro.2.xml"), "v1");
  EXPECT_EQ(test::readFile(trash() / "files/FoliantPro.3.xml"), "v2");
  EXPECT_TRUE(fs::exists(trash() / "info/FoliantPro.3.xml.trashinfo"));
}

TEST_F(TrashTest, RefusesMissingFilesAndFolders) {
  fs::create_directories(m_temp / "folder");
  EXPECT_FALSE(DeleteToRecycleBin(m_temp / "missing.txt"));
  EXPECT_FALSE(DeleteToRecycleBin(m_temp / "folder"));
  EXPECT_FALSE(DeleteToRecycleBin(""));
  EXPECT_TRUE(fs::exists(m_temp / "folder"));
}

TEST_F(TrashTest, LeavesTheFileWhenTheTrashCannotBeWritten) {
  test::writeFile(m_temp / "keep.txt", "x");
  // A file where the trash's folder should be.
  test::writeFile(trash(), "not a folder");
  EXPECT_FALSE(DeleteToRecycleBin(m_temp / "keep.txt"));
  EXPECT_EQ(test::readFile(m_temp / "keep.txt"), "x");
}

TEST_F(TrashTest, UsesTheMountsOwnTrashOnAnotherFileSystem) {
  const fs::path shm = "/dev/shm";
  struct stat homeInfo {}, shmInfo {};
  if (::stat(m_temp.path().c_str(), &homeInfo) != 0 || ::stat(shm.c_str(), &shmInfo) != 0 ||
      homeInfo.st_dev == shmInfo.st_dev || ::access(shm.c_str(), W_OK) != 0)
    GTEST_SKIP() << "no second writable file system";
  const fs::path topTrash = shm / (".Trash-" + std::to_string(::geteuid()));
  const bool hadTrash = fs::exists(topTrash);
  const fs::path file = shm / ("foliant-trash-test-" + std::to_string(::getpid()) + ".txt");
  test::writeFile(file, "x");
  ASSERT_TRUE(DeleteToRecycleBin(file));
  const std::string info = test::readFile(topTrash / "info" / (file.filename().string() + ".trashinfo"));
  EXPECT_NE(info.find("\nPath=" + file.filename().string() + "\n"), std::string::npos) << info;
  fs::remove(topTrash / "files" / file.filename());
  fs::remove(topTrash / "info" / (file.filename().string() + ".trashinfo"));
  if (!hadTrash)
    fs::remove_all(topTrash);
}

} // namespace
