/*
 * Tests how the desktop, programs and temp folders are found under a home that SetUp places inside
 * a fresh temporary folder. The desktop comes from the user-dirs file when it can be read as a
 * file, and from the home's Desktop folder otherwise. Programs are the applications folder of the
 * data home. The temp folder is a private subfolder of XDG_RUNTIME_DIR unless that folder is
 * shared or the subfolder is a link. In those cases it falls back to a folder under the home's
 * cache, and it gives an empty string when that folder belongs to another user.
 */
#include "platform/os/UserFolders.h"

#include "platform/os/XdgFolders.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

class UserFoldersTest : public ::testing::Test {
protected:
  // Every expectation below builds on m_temp / "home", so that is the home each test starts from.
  void SetUp() override { test::useHomeBelow(m_env, m_temp.path()); }

  // Uses lstat so a link reports its own mode and not its target's. The 07777 mask keeps the
  // permission, setuid, setgid and sticky bits and drops the file type. A failed lstat leaves info
  // zeroed, so the result is 0.
  static mode_t modeOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
  }

  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
};

TEST_F(UserFoldersTest, DesktopFollowsUserDirsFile) {
  const std::string home = (m_temp / "home").string();
  EXPECT_EQ(GetDesktopFolder(), home + "/Desktop/");
  test::writeFile(m_temp / "home/.config/user-dirs.dirs",
                  "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  // The second call sees the rewritten file, so the folder is not cached between calls. $HOME is
  // expanded, and comment lines and other keys are passed over.
  EXPECT_EQ(GetDesktopFolder(), home + "/Schreibtisch/");
  test::writeFile(m_temp / "home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk\"\n");
  EXPECT_EQ(GetDesktopFolder(), "/srv/desk/");
}

TEST_F(UserFoldersTest, AUserDirsFileThatIsNoFileIsPassedOver) {
  const fs::path file = m_temp / "home/.config/user-dirs.dirs";
  fs::create_directories(file.parent_path());
  const std::string desktop = (m_temp / "home/Desktop/").string();
  // Reading a named pipe would block with no writer, so the file must be judged before it is read.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(GetDesktopFolder(), desktop) << "a named pipe";
  fs::remove(file);
  fs::create_symlink("/dev/zero", file);
  EXPECT_EQ(GetDesktopFolder(), desktop) << "a link to an endless device";
}

TEST_F(UserFoldersTest, ProgramsAreTheApplicationsFolderOfTheDataHome) {
  EXPECT_EQ(GetProgramsFolder(), (m_temp / "home/.local/share/applications/").string());
  // A relative data home is not used, so the default stays.
  m_env.set("XDG_DATA_HOME", "relative/ignored");
  EXPECT_EQ(GetProgramsFolder(), (m_temp / "home/.local/share/applications/").string());
}

TEST_F(UserFoldersTest, TempFolderIsPrivateInTheRuntimeFolder) {
  const fs::path runtime = m_temp / "run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  m_env.set("XDG_RUNTIME_DIR", runtime.string());
  EXPECT_EQ(GetTempFolder(), (runtime / "FoliantPro/").string());
  EXPECT_EQ(modeOf(runtime / "FoliantPro"), 0700u);
}

TEST_F(UserFoldersTest, TempFolderFallsBackToTheCacheWhenTheRuntimeFolderIsShared) {
  const fs::path runtime = m_temp / "run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  ::chmod(runtime.c_str(), 01777);
  m_env.set("XDG_RUNTIME_DIR", runtime.string());
  const fs::path expected = m_temp / "home/.cache/FoliantPro/temp";
  EXPECT_EQ(GetTempFolder(), expected.string() + "/");
  EXPECT_EQ(modeOf(expected), 0700u);
  EXPECT_FALSE(fs::exists(runtime / "FoliantPro"));
}

TEST_F(UserFoldersTest, TempFolderRefusesAPlantedLinkAndNarrowsItsOwnFolder) {
  const fs::path runtime = m_temp / "run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  m_env.set("XDG_RUNTIME_DIR", runtime.string());
  fs::create_directory(m_temp / "elsewhere");
  fs::create_directory_symlink(m_temp / "elsewhere", runtime / "FoliantPro");
  EXPECT_EQ(GetTempFolder(), (m_temp / "home/.cache/FoliantPro/temp/").string());

  fs::remove(runtime / "FoliantPro");
  // chmod follows mkdir because the umask may narrow the 0777 that mkdir asks for. A real folder
  // of the user's own is accepted and narrowed to 0700.
  ASSERT_EQ(::mkdir((runtime / "FoliantPro").c_str(), 0777), 0);
  ::chmod((runtime / "FoliantPro").c_str(), 0777);
  EXPECT_EQ(GetTempFolder(), (runtime / "FoliantPro/").string());
  EXPECT_EQ(modeOf(runtime / "FoliantPro"), 0700u);
}

TEST_F(UserFoldersTest, TempFolderRefusesAFolderOfAnotherUser) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to give a folder away";
  const fs::path cacheFolder = m_temp / "home/.cache/FoliantPro/temp";
  fs::create_directories(cacheFolder);
  ::chmod(cacheFolder.c_str(), 0700);
  // Only root may give a folder to another uid, hence the skip above.
  ASSERT_EQ(::chown(cacheFolder.c_str(), 65534, 65534), 0);
  EXPECT_EQ(GetTempFolder(), "");
}

} // namespace
