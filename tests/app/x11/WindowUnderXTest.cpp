// The real program on a private X server (run through tests/tools/with-xvfb.sh --wm):
// what a user sees is checked from outside with xdotool and wmctrl.
#include "platform/props/samples/SampleFiles.h"
#include "tests/app/ExpectedSettings.h"
#include "tests/support/ProgramUnderX.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TickedColumns.h"

#include <gtest/gtest.h>

#include <fstream>

#include <chrono>
#include <cstdio>
#include <string>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

constexpr const char* kMainTitle = "FoliantPro V2.1  -  Northvale";

using test::firstLine;
using test::waitForWindow;

using test::runCommand;

class ProgramUnderX : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/tools/with-xvfb.sh --wm";
    test::useHomeBelow(m_env, m_temp.path());
    m_env.unset("DBUS_SESSION_BUS_ADDRESS");
    m_env.set("QT_QPA_PLATFORM", "xcb");
    m_env.set("FOLIANT_MESSAGE_LOG", messageLog().string());
  }
  void start(std::vector<std::string> arguments, const fs::path& workingFolder = {}) {
    m_started = QDateTime::currentDateTime();
    ASSERT_TRUE(m_program.start(FOLIANT_BINARY_DIR "/foliantpro", std::move(arguments), stderrFile(), workingFolder));
  }

  // Runs `foliantpro /n folder` in `workingFolder` and accepts the offered name in the save
  // dialog with Enter; the program's exit status, or -1.
  int saveTheOfferedName(const std::string& folder, const fs::path& workingFolder) {
    start({"/n", folder}, workingFolder);
    const std::string dialog = waitForWindow("^Save As$");
    EXPECT_FALSE(dialog.empty()) << test::readFile(stderrFile());
    if (dialog.empty())
      return -1;
    runCommand("xdotool windowactivate --sync " + dialog + " key --clearmodifiers Return");
    return waitForExit();
  }

  // Waits for the program to end; its exit status, or -1.
  int waitForExit() { return m_program.waitForExit(); }

  // Closes the main window as the window manager's close button does.
  void closeMainWindow(const std::string& id) { runCommand("wmctrl -i -c " + id); }

  // Answers a message box with Enter.
  void acknowledge(const std::string& id) {
    runCommand("xdotool windowactivate --sync " + id + " key --clearmodifiers Return");
  }

  fs::path stderrFile() const { return m_temp / "stderr.txt"; }
  // What the message boxes said.
  fs::path messageLog() const { return m_temp / "messages.txt"; }
  fs::path settingsFile() const { return m_temp / "home/.config/FoliantPro/FoliantPro.xml"; }
  fs::path documents() const { return m_temp / "home/Documents"; }

  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
  test::SpawnedProgram m_program;
  QDateTime m_started;
};

TEST_F(ProgramUnderX, TitleIsExactAndClosingWritesTheSettingsFile) {
  start({});
  const std::string id = waitForWindow("^FoliantPro V2\\.1  -  Northvale$");
  ASSERT_FALSE(id.empty()) << test::readFile(stderrFile());
  EXPECT_EQ(firstLine(runCommand("xdotool getwindowname " + id)), kMainTitle);
  closeMainWindow(id);
  EXPECT_EQ(waitForExit(), 0) << test::readFile(stderrFile());
  test::expectDefaultSettingsFile(settingsFile(), m_started);
}

// A wrong argument is named in a warning box and on the console, with the usage; the window
// then opens as without arguments.
TEST_F(ProgramUnderX, AWrongArgumentIsNamedInTheBoxAndOnTheConsoleThenTheWindowOpens) {
  const struct {
    std::vector<std::string> arguments;
    std::string named;
  } cases[] = {
      {{"/y", "/no/such/folder"}, "The folder \"/no/such/folder\" does not exist."},
      {{"--recursive"}, "Unknown switch \"--recursive\"."},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(messageLog());
    start(c.arguments);
    const std::string box = waitForWindow("^FoliantPro$");
    ASSERT_FALSE(box.empty()) << test::readFile(stderrFile());
    EXPECT_EQ(test::readFile(messageLog()), "warning: Error with Selected Directory\\n\\n" + c.named +
                                                "\\n\\nUsage: foliantpro [/y | /n] FOLDER\n");
    EXPECT_EQ(test::readFile(stderrFile()).rfind("foliantpro: " + c.named + "\nUsage: foliantpro [/y | /n] FOLDER\n", 0),
              0u)
        << test::readFile(stderrFile());
    EXPECT_TRUE(test::visibleWindow("^FoliantPro V2").empty());
    acknowledge(box);
    const std::string main = waitForWindow("^FoliantPro V2\\.1  -  Northvale$");
    ASSERT_FALSE(main.empty());
    closeMainWindow(main);
    EXPECT_EQ(waitForExit(), 0) << test::readFile(stderrFile());
  }
}

// At twice the scale the 1280 x 1024 screen has room for 640 x 512: the first size fits it
// (it used to open at 2000 x 1400 pixels). Its windows carry the launcher's class.
TEST_F(ProgramUnderX, TheFirstSizeFitsAScaledScreen) {
  m_env.set("QT_SCALE_FACTOR", "2");
  start({});
  const std::string id = waitForWindow("^FoliantPro V2\\.1  -  Northvale$");
  ASSERT_FALSE(id.empty()) << test::readFile(stderrFile());
  const std::string geometry = runCommand("xdotool getwindowgeometry --shell " + id);
  int width = 0, height = 0;
  ASSERT_EQ(std::sscanf(geometry.substr(geometry.find("WIDTH=")).c_str(), "WIDTH=%d\nHEIGHT=%d", &width, &height), 2)
      << geometry;
  EXPECT_GT(width, 0);
  EXPECT_LE(width, 1280);
  EXPECT_LE(height, 1024);
  EXPECT_EQ(firstLine(runCommand("xprop -id " + id + " WM_CLASS")), "WM_CLASS(STRING) = \"foliantpro\", \"FoliantPro\"");
  closeMainWindow(id);
  EXPECT_EQ(waitForExit(), 0) << test::readFile(stderrFile());
}

TEST_F(ProgramUnderX, ACorruptSettingsFileIsKeptAndTheProgramStartsWithDefaults) {
  const std::string garbage = "<Configuration><Form1>\x01 not xml";
  test::writeFile(settingsFile(), garbage);
  start({});
  const std::string box = waitForWindow("^FoliantPro$");
  ASSERT_FALSE(box.empty()) << test::readFile(stderrFile());
  EXPECT_NE(test::readFile(messageLog()).find("default settings"), std::string::npos);
  acknowledge(box);
  const std::string main = waitForWindow("^FoliantPro V2\\.1  -  Northvale$");
  ASSERT_FALSE(main.empty());
  closeMainWindow(main);
  EXPECT_EQ(waitForExit(), 0) << test::readFile(stderrFile());
  EXPECT_EQ(test::readFile(settingsFile().string() + ".bad"), garbage);
  test::expectDefaultSettingsFile(settingsFile(), m_started);
}

// A settings path that is a FIFO (open would block), a folder or a link to /dev/zero (a read
// that never ends): the box tells the user, the window opens with the defaults, and the path
// is left as it was.
TEST_F(ProgramUnderX, ASettingsPathThatIsNoFileIsReportedAndTheWindowOpens) {
  const struct {
    const char* name;
    void (*make)(const fs::path&);
    fs::file_type type;
  } kinds[] = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, fs::file_type::fifo},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
      {"zero-link", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, fs::file_type::symlink},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    fs::create_directories(settingsFile().parent_path());
    fs::remove_all(settingsFile());
    fs::remove(messageLog());
    kind.make(settingsFile());
    start({});
    const std::string box = waitForWindow("^FoliantPro$");
    ASSERT_FALSE(box.empty()) << test::readFile(stderrFile());
    const std::string told = test::readFile(messageLog());
    EXPECT_NE(told.find("could not be read"), std::string::npos) << told;
    EXPECT_NE(told.find("default settings"), std::string::npos) << told;
    acknowledge(box);
    const std::string main = waitForWindow("^FoliantPro V2\\.1  -  Northvale$");
    ASSERT_FALSE(main.empty());
    closeMainWindow(main);
    EXPECT_EQ(waitForExit(), 0) << test::readFile(stderrFile());
    EXPECT_EQ(fs::symlink_status(settingsFile()).type(), kind.type);
  }
}

TEST_F(ProgramUnderX, ACommandLineRunListsItsFolderThenEndsByItself) {
  const fs::path folder = m_temp / "to list";
  fs::create_directories(folder / "sub");
  test::writeFile(folder / "a.txt", "a");
  test::writeFile(folder / "sub/b.txt", "b");
  start({"/y", folder.string()});
  // At the end of the listing the run asks where to save the list; cancelled, it writes
  // nothing and the program closes itself.
  const std::string dialog = waitForWindow("^Save As$");
  ASSERT_FALSE(dialog.empty()) << test::readFile(stderrFile());
  runCommand("xdotool windowactivate --sync " + dialog + " key --clearmodifiers Escape");
  EXPECT_EQ(waitForExit(), 0) << test::readFile(stderrFile());
  EXPECT_FALSE(fs::exists(messageLog())) << test::readFile(messageLog());
  test::expectDefaultSettingsFile(settingsFile(), m_started);
}

// Whether the process has a file below `folder` open.
bool hasFileOpenBelow(pid_t pid, const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const fs::path target = fs::read_symlink(fd.path(), error);
    if (!error && target.string().rfind(folder.string() + "/", 0) == 0) return true;
  }
  return false;
}

// The same for the process or one of its children (the helper processes that read properties).
bool itOrAChildHasFileOpenBelow(pid_t pid, const fs::path& folder) {
  if (hasFileOpenBelow(pid, folder)) return true;
  std::error_code error;
  for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
    std::ifstream status(process.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("PPid:") && std::atol(line.c_str() + 5) == pid &&
          hasFileOpenBelow(static_cast<pid_t>(std::atol(process.path().filename().c_str())), folder)) {
        return true;
      }
    }
  }
  return false;
}

// Readers that were waited for would hold the close for minutes; a sound close takes well
// under a second on a quiet machine (bench_startup --close-busy measures it) but more on a
// loaded one, and the sanitizers' leak scan at exit comes on top in their build.
constexpr std::chrono::seconds kCloseBound{15};

// The property columns' readers inside files that once took minutes to read (preallocated
// downloads, gigabyte PDFs without their cross-reference table): closing the window ends
// the program without waiting for them.
TEST_F(ProgramUnderX, ClosingWhileReadersAreBusyEndsWithoutWaitingForThem) {
  const fs::path home = m_temp / "home";  // what the window lists at its start
  constexpr std::uint64_t kGiB = 1ull << 30;
  for (int i = 0; i < 60; ++i) {
    samples::writeMp3ThenZeros((home / ("song" + std::to_string(i) + ".mp3")).string(), "Song", kGiB);
    samples::writePdfWithoutCrossReference((home / ("paper" + std::to_string(i) + ".pdf")).string(), kGiB);
  }
  test::writeSettingsWithMusicAndDocumentColumns(settingsFile());
  start({});
  const std::string id = waitForWindow("^FoliantPro V2\\.1  -  Northvale$");
  ASSERT_FALSE(id.empty()) << test::readFile(stderrFile());
  ASSERT_TRUE(test::pollUntil([&] { return itOrAChildHasFileOpenBelow(m_program.pid(), home); }))
      << "no reader came to the files";
  const auto closing = std::chrono::steady_clock::now();
  closeMainWindow(id);
  EXPECT_EQ(waitForExit(), 0) << test::readFile(stderrFile());
  EXPECT_LT(std::chrono::steady_clock::now() - closing, kCloseBound);
}

// The file managers' entries run the program in the listed folder's parent, where a folder
// of the offered name always is: Enter still saves the name with the type's extension.
TEST_F(ProgramUnderX, EnterSavesTheOfferedNameWithItsExtensionWhateverTheWorkingFolderHolds) {
  fs::create_directories(documents());
  const fs::path parent = m_temp / "parent";
  test::writeFile(parent / "small/a.txt", "a");
  const struct {
    std::string folder;
    fs::path workingFolder;
    fs::path saved;
  } cases[] = {
      {"small", parent, documents() / "small.csv"},
      {documents().string(), m_temp / "home", documents() / "Documents.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(saveTheOfferedName(c.folder, c.workingFolder), 0) << test::readFile(stderrFile());
    EXPECT_TRUE(fs::is_regular_file(c.saved));
    EXPECT_FALSE(fs::exists(c.saved.parent_path() / c.saved.stem()));
    EXPECT_FALSE(fs::exists(messageLog())) << test::readFile(messageLog());
  }
}

// The run's Save dialog comes while the list is still being sorted and copied into the grid
// behind it: Enter as soon as it shows saves every item, in name order.
TEST_F(ProgramUnderX, EnterAsSoonAsTheDialogComesSavesEveryItemInOrder) {
  fs::create_directories(documents());
  const fs::path folder = m_temp / "many";
  constexpr int kFiles = 20'000;
  const auto fileName = [](int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%05d.txt", i);
    return std::string(name);
  };
  fs::create_directories(folder);
  for (int i = kFiles - 1; i >= 0; --i)
    test::writeFile(folder / fileName(i), "");
  EXPECT_EQ(saveTheOfferedName(folder.string(), m_temp.path()), 0) << test::readFile(stderrFile());
  std::istringstream csv(test::readFile(documents() / "many.csv"));
  std::string line;
  std::getline(csv, line);  // the header row
  int rows = 0;
  for (; std::getline(csv, line); ++rows)
    ASSERT_NE(line.find(fileName(rows) + ","), std::string::npos) << "row " << rows << ": " << line;
  EXPECT_EQ(rows, kFiles);
  EXPECT_FALSE(fs::exists(messageLog())) << test::readFile(messageLog());
}

// Qt's own state file (the file dialogs' folders) is checked before Qt reads it: as a FIFO
// it hung the run before its save dialog came, and Qt's save through a link to a device
// replaced the device with a file. The run saves and ends; the node stays as it was.
TEST_F(ProgramUnderX, QtsStateFileThatIsNoFileIsLeftAloneAndTheRunSaves) {
  fs::create_directories(documents());
  test::writeFile(m_temp / "listed/a.txt", "a");
  const fs::path state = m_temp / "home/.config/QtProject.conf";
  const fs::path device = m_temp / "zero";
  ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 5)), 0) << "making a device node needs root";
  const struct {
    const char* name;
    std::function<void()> make;
    fs::file_type type;
  } kinds[] = {
      {"fifo", [&] { ASSERT_EQ(::mkfifo(state.c_str(), 0600), 0); }, fs::file_type::fifo},
      {"link to a device", [&] { fs::create_symlink(device, state); }, fs::file_type::symlink},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    fs::create_directories(state.parent_path());
    fs::remove(state);
    fs::remove(documents() / "listed.csv");
    kind.make();
    EXPECT_EQ(saveTheOfferedName((m_temp / "listed").string(), m_temp.path()), 0) << test::readFile(stderrFile());
    EXPECT_TRUE(fs::is_regular_file(documents() / "listed.csv"));
    EXPECT_EQ(fs::symlink_status(state).type(), kind.type);
    EXPECT_EQ(fs::symlink_status(device).type(), fs::file_type::character);
  }
}

} // namespace
