/*
 * Tests where settingsFilePath puts the settings file, given the program's folder. A writable
 * regular file beside the program wins; otherwise the file goes in the FoliantPro folder under
 * XDG_CONFIG_HOME, or under HOME's .config. The fixture points HOME below a temporary folder
 * through a ScopedEnvironment and creates the bin folder that stands for the program's folder. The
 * last test runs settleHomeVariable in a forked child.
 */
#include "prefs/SettingsLocation.h"

#include "tests/support/TestFolders.h"

#include "platform/os/XdgFolders.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

class SettingsLocationTest : public ::testing::Test {
protected:
  void SetUp() override {
    // With HOME below the temporary folder, the default path is
    // temp/home/.config/FoliantPro/FoliantPro.xml, with or without XDG_CONFIG_HOME set to its
    // usual place.
    test::useHomeBelow(m_env, m_temp.path());
    fs::create_directories(m_temp / "bin");
  }
  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
};

TEST_F(SettingsLocationTest, LivesInTheConfigFolderByDefault) {
  EXPECT_EQ(settingsFilePath(m_temp / "bin"), m_temp / "home/.config/FoliantPro/FoliantPro.xml");
  m_env.unset("XDG_CONFIG_HOME");
  EXPECT_EQ(settingsFilePath(m_temp / "bin"), m_temp / "home/.config/FoliantPro/FoliantPro.xml");
  m_env.set("XDG_CONFIG_HOME", m_temp.path().string() + "/cfg");
  EXPECT_EQ(settingsFilePath(m_temp / "bin"), m_temp / "cfg/FoliantPro/FoliantPro.xml");
  // Only the path is computed: the configuration folder is not created.
  EXPECT_FALSE(fs::exists(m_temp / "cfg"));
}

TEST_F(SettingsLocationTest, StaysBesideTheProgramWhenAWritableFileIsThere) {
  test::writeFile(m_temp / "bin/FoliantPro.xml", "<Configuration/>");
  EXPECT_EQ(settingsFilePath(m_temp / "bin"), m_temp / "bin/FoliantPro.xml");
}

TEST_F(SettingsLocationTest, IgnoresAFolderOrAReadOnlyFileBesideTheProgram) {
  fs::create_directories(m_temp / "bin/FoliantPro.xml");
  // A folder with the file's name is no usable file, so the configuration folder is chosen
  // instead.
  EXPECT_EQ(settingsFilePath(m_temp / "bin"), m_temp / "home/.config/FoliantPro/FoliantPro.xml");
  if (::geteuid() == 0)
    return; // root may write anything
  fs::remove(m_temp / "bin/FoliantPro.xml");
  test::writeFile(m_temp / "bin/FoliantPro.xml", "<Configuration/>");
  ::chmod((m_temp / "bin/FoliantPro.xml").c_str(), 0444);
  // The file exists but cannot be written, so it is passed over like the folder.
  EXPECT_EQ(settingsFilePath(m_temp / "bin"), m_temp / "home/.config/FoliantPro/FoliantPro.xml");
}

// Without HOME, Qt would keep its own state (QtProject.conf) in /.config; the program's
// start settles HOME so that Qt's configuration folder is the one of the settings file. In
// a child process: the change of HOME must not reach the other tests.
TEST_F(SettingsLocationTest, WithoutHomeQtSharesTheSettingsFolder) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    settleHomeVariable();
    const fs::path qtConfig =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    // Two parent_path steps go from .../FoliantPro/FoliantPro.xml up to the configuration folder
    // itself.
    const fs::path settingsFolder = settingsFilePath({}).parent_path().parent_path();
    ::_exit(qtConfig == settingsFolder && qtConfig != "/.config" ? 0 : 1);
  }
  int status = 0;
  // The parent only judges the child's exit code, since the child's own environment changes die
  // with it.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
