/*
 * Tests DeleteToRecycleBin with the home set inside the test's folder. A deleted file moves into
 * the trash's files folder, and a `.trashinfo` in info records its encoded path and deletion time.
 * A repeated name is numbered, a failure leaves the file in place, and a file on another file
 * system goes into that volume's own `.Trash-<uid>`.
 */
#include "platform/os/Trash.h"

#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

class TrashTest : public ::testing::Test {
protected:
  // Members are destroyed in reverse order, so m_env restores the environment before m_temp
  // removes the folder.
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
  // Path is percent-encoded, with the space as %20 and % as %25, while the folder part is expected
  // as it stands.
  const std::string encodedPath = (m_temp / "docs").string() + "/my%20report%25.txt";
  // regex_replace escapes the regex metacharacters in the expected path so it matches literally.
  // DeletionDate is checked only for its YYYY-MM-DDThh:mm:ss shape.
  EXPECT_TRUE(std::regex_match(info, std::regex("\\[Trash Info\\]\nPath=" + std::regex_replace(encodedPath, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
                                                "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
      << info;
}

TEST_F(TrashTest, NumbersANameTheTrashAlreadyHolds) {
  for (int i = 0; i < 3; ++i) {
    test::writeFile(m_temp / "a/FoliantPro.xml", "v" + std::to_string(i));
    ASSERT_TRUE(DeleteToRecycleBin(m_temp / "a/FoliantPro.xml"));
  }
  // The first copy keeps its name, and later ones get ".2" and ".3" before the extension. Each
  // info file is named after the numbered file.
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

// The other file system is a tmpfs mounted inside the test's own folder, in a mount
// namespace of a child process: nothing outside the folder is written, and no other process
// sees the mount. The child reports what it found in a file beside the mount.
TEST_F(TrashTest, UsesTheMountsOwnTrashOnAnotherFileSystem) {
  const fs::path volume = m_temp / "volume";
  const fs::path report = m_temp / "report.txt";
  fs::create_directories(volume);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string found;
    // Making every mount private keeps the tmpfs out of the parent's namespace. If any step fails,
    // the report says so and the check of its first line fails.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("test-volume", volume.c_str(), "tmpfs", 0, "size=1m") != 0) {
      found = std::string("no mount of our own: ") + std::strerror(errno);
    } else {
      const fs::path file = volume / "notes" / "draft.txt";
      test::writeFile(file, "x");
      // The volume's trash is `.Trash-` followed by the effective user id, at the volume's top.
      const fs::path topTrash = volume / (".Trash-" + std::to_string(::geteuid()));
      found = DeleteToRecycleBin(file) ? "moved" : "refused";
      found += fs::exists(file) ? " kept" : " gone";
      found += fs::exists(topTrash / "files/draft.txt") ? " in-volume-trash\n" : "\n";
      found += test::readFile(topTrash / "info/draft.txt.trashinfo");
    }
    // The report lies outside the tmpfs, so the parent can read it once the child's namespace is
    // gone. _exit keeps the child from returning into the test runner or running destructors that
    // would remove the shared folder.
    test::writeFile(report, found);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string found = test::readFile(report);
  // Only the report's first line holds the outcome; the lines after it are the info file.
  EXPECT_EQ(found.substr(0, found.find('\n')), "moved gone in-volume-trash") << found;
  // The path is recorded relative to the volume's top.
  EXPECT_NE(found.find("\nPath=notes/draft.txt\n"), std::string::npos) << found;
  // The home trash must stay untouched by a file from another volume.
  EXPECT_FALSE(fs::exists(trash() / "files/draft.txt")) << "not the home trash";
}

} // namespace
