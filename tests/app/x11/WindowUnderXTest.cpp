// The real program on a private X server (run through tests/tools/with-xvfb.sh --wm):
// what a user sees is checked from outside with xdotool and wmctrl.
#include "tests/app/ExpectedSettings.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace foliant;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* kMainTitle = "FoliantPro V2.1  -  Northvale";

std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return output;
  std::array<char, 512> buffer {};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
    output += buffer.data();
  ::pclose(pipe);
  return output;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The id of a visible window whose whole title matches `pattern`, waiting up to 20 s.
std::string waitForWindow(const std::string& pattern) {
  for (int i = 0; i < 400; ++i) {
    const std::string id = firstLine(run("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null"));
    if (!id.empty())
      return id;
    std::this_thread::sleep_for(50ms);
  }
  return {};
}

class ProgramUnderX : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/tools/with-xvfb.sh --wm";
    test::useHomeBelow(m_env, m_temp.path());
    m_env.unset("DBUS_SESSION_BUS_ADDRESS");
    m_env.set("QT_QPA_PLATFORM", "xcb");
  }
  void TearDown() override {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }

  void start(std::vector<std::string> arguments) {
    const std::string program = FOLIANT_BINARY_DIR "/foliantpro";
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_EQ(::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // Waits for the program to end; its exit status, or -1.
  int waitForExit() {
    for (int i = 0; i < 600; ++i) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(50ms);
    }
    return -1;
  }

  // Closes the main window as the window manager's close button does.
  void closeMainWindow(const std::string& id) { run("wmctrl -i -c " + id); }

  // Answers a message box with Enter.
  void acknowledge(const std::string& id) { run("xdotool windowactivate --sync " + id + " key --clearmodifiers Return"); }

  fs::path stderrFile() const { return m_temp / "stderr.txt"; }
  fs::path settingsFile() const { return m_temp / "home/.config/FoliantPro/FoliantPro.xml"; }

  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
  pid_t m_pid = -1;
};

TEST_F(ProgramUnderX, TitleIsExactAndClosingWritesTheSettingsFile) {
  start({});
  const std::string id = waitForWindow("^FoliantPro V2\\.1  -  Northvale$");
  ASSERT_FALSE(id.empty()) << test::readFile(stderrFile());
  EXPECT_EQ(firstLine(run("xdotool getwindowname " + id)), kMainTitle);
  closeMainWindow(id);
  EXPECT_EQ(waitForExit(), 0) << test::readFile(stderrFile());
  test::expectDefaultSettingsFile(settingsFile());
}

TEST_F(ProgramUnderX, AMissingFolderIsReportedThenTheWindowOpens) {
  start({"/y", "/no/such/folder"});
  const std::string box = waitForWindow("^FoliantPro$");
  ASSERT_FALSE(box.empty()) << test::readFile(stderrFile());
  EXPECT_NE(test::readFile(stderrFile()).find("Error with Selected Directory"), std::string::npos);
  EXPECT_TRUE(firstLine(run("xdotool search --onlyvisible --name '^FoliantPro V2' 2>/dev/null")).empty());
  acknowledge(box);
  const std::string main = waitForWindow("^FoliantPro V2\\.1  -  Northvale$");
  ASSERT_FALSE(main.empty());
  closeMainWindow(main);
  EXPECT_EQ(waitForExit(), 0) << test::readFile(stderrFile());
}

TEST_F(ProgramUnderX, ACorruptSettingsFileIsKeptAndTheProgramStartsWithDefaults) {
  const std::string garbage = "<Configuration><Form1>\x01 not xml";
  test::writeFile(settingsFile(), garbage);
  start({});
  const std::string box = waitForWindow("^FoliantPro$");
  ASSERT_FALSE(box.empty()) << test::readFile(stderrFile());
  EXPECT_NE(test::readFile(stderrFile()).find("default settings"), std::string::npos);
  acknowledge(box);
  const std::string main = waitForWindow("^FoliantPro V2\\.1  -  Northvale$");
  ASSERT_FALSE(main.empty());
  closeMainWindow(main);
  EXPECT_EQ(waitForExit(), 0) << test::readFile(stderrFile());
  EXPECT_EQ(test::readFile(settingsFile().string() + ".bad"), garbage);
  test::expectDefaultSettingsFile(settingsFile());
}

TEST_F(ProgramUnderX, ACommandLineRunListsItsFolderThenEndsByItself) {
  const fs::path folder = m_temp / "to list";
  fs::create_directories(folder / "sub");
  test::writeFile(folder / "a.txt", "a");
  test::writeFile(folder / "sub/b.txt", "b");
  start({"/y", folder.string()});
  // The program closes itself only at the end of the command-line run's listing.
  EXPECT_EQ(waitForExit(), 0) << test::readFile(stderrFile());
  EXPECT_TRUE(test::readFile(stderrFile()).find("Error with Selected Directory") == std::string::npos);
  test::expectDefaultSettingsFile(settingsFile());
}

} // namespace
