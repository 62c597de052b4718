// The real program on a private X server (run through tests/tools/with-xvfb.sh --wm) over a
// file system that misbehaves (tests/tools/hostile-fs): sizes past 2^63 bytes, lookups that
// are slow or never return, a folder whose reading never returns.
#include "tests/support/HostileFs.h"
#include "tests/support/ProgramUnderX.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TickedColumns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

constexpr const char* kMainWindow = "^FoliantPro V2\\.1  -  Northvale$";

// A close that hangs on a disk hangs for as long as the disk does; on a busy machine (and
// in the sanitizers' build, with their leak scan at exit) a sound close can take seconds.
// The close's own figure is bench_startup's.
constexpr std::chrono::seconds kCloseGuard{15};

class HostileDiskUnderX : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/tools/with-xvfb.sh --wm";
    ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
    test::useHomeBelow(m_env, m_temp.path());
    m_env.unset("DBUS_SESSION_BUS_ADDRESS");
    m_env.set("QT_QPA_PLATFORM", "xcb");
    m_env.set("FOLIANT_MESSAGE_LOG", (m_temp / "messages.txt").string());
    fs::create_directories(source());
    fs::create_directories(mountPoint());
    fs::create_directories(m_temp / "home/Documents");
    test::writeSettingsWithMusicAndDocumentColumns(m_temp / "home/.config/FoliantPro/FoliantPro.xml");
  }

  fs::path source() const { return m_temp / "source"; }
  fs::path mountPoint() const { return m_temp / "disk"; }
  fs::path stderrFile() const { return m_temp / "stderr.txt"; }
  fs::path savedList() const { return m_temp / "home/Documents/disk.csv"; }

  void makeFile(const std::string& relative) { test::writeFile(source() / relative, "content"); }

  // Starts "foliantpro /y DISK" with the hostile file system mounted at DISK.
  void startListing(double lookupSeconds = 2) {
    test::HostileFs disk{source(), mountPoint(), lookupSeconds};
    ASSERT_TRUE(m_program.start(test::HostileFs::launcher(),
                                disk.arguments(FOLIANT_BINARY_DIR "/foliantpro", {"/y", mountPoint().string()}),
                                stderrFile()));
  }

  // The program itself: the launcher's only child.
  pid_t programPid() const {
    const std::string pid = test::readFile("/proc/" + std::to_string(m_program.pid()) + "/task/" +
                                           std::to_string(m_program.pid()) + "/children");
    return static_cast<pid_t>(std::atol(pid.c_str()));
  }

  // Whether a thread of the program waits on the file system in `call` (a kernel function
  // of its stack: "iterate_dir" for reading a folder, "lookup" for a lookup).
  bool programWaitsOnTheDiskIn(const std::string& call) const {
    const pid_t pid = programPid();
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      const std::string stack = test::readFile(task.path() / "stack");
      if (stack.find("request_wait_answer") != std::string::npos && stack.find(call) != std::string::npos)
        return true;
    }
    return false;
  }

  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
  test::SpawnedProgram m_program;
};

// Three files of 2^62 bytes add up past 2^63: the status bar's total used to wrap negative
// and crash the run. Lookups that take their time (and run side by side) hold nothing up
// for good: every entry is saved and the run ends by itself.
TEST_F(HostileDiskUnderX, SizesPastTwoToTheSixtyThirdAndSlowLookupsAreSavedAndTheRunEnds) {
  for (const char* name : {"huge-1.bin", "huge-2.bin", "huge-3.bin", "plain.txt", "slow-lookup/a.txt",
                           "slow-lookup/b.txt", "slow-lookup/c.txt", "slow-lookup/d.txt"})
    makeFile(name);
  startListing(0.5);
  const std::string dialog = test::waitForWindow("^Save As$");
  ASSERT_FALSE(dialog.empty()) << test::readFile(stderrFile());
  test::runCommand("xdotool windowactivate --sync " + dialog + " key --clearmodifiers Return");
  EXPECT_EQ(m_program.waitForExit(), 0) << test::readFile(stderrFile());
  const std::string saved = test::readFile(savedList());
  for (const char* name : {"huge-1.bin", "huge-2.bin", "huge-3.bin", "plain.txt", "slow-lookup", "a.txt", "b.txt",
                           "c.txt", "d.txt"})
    EXPECT_NE(saved.find(name), std::string::npos) << name << " is missing from\n" << saved;
  EXPECT_NE(saved.find(",4294967296 GB,"), std::string::npos) << "no 2^62-byte size in\n" << saved;
}

// Folders whose reading or lookups never return are given up once nothing else is left:
// the run saves every entry it could list and ends by itself.
TEST_F(HostileDiskUnderX, FoldersThatHangAreGivenUpAndTheRunSavesTheRest) {
  for (const char* name : {"plain.txt", "hang-readdir/a.txt", "hang-lookup/b.txt", "slow-lookup/c.txt"})
    makeFile(name);
  startListing(0.2);
  const std::string dialog = test::waitForWindow("^Save As$");
  ASSERT_FALSE(dialog.empty()) << test::readFile(stderrFile());
  test::runCommand("xdotool windowactivate --sync " + dialog + " key --clearmodifiers Return");
  EXPECT_EQ(m_program.waitForExit(), 0) << test::readFile(stderrFile());
  const std::string saved = test::readFile(savedList());
  for (const char* name : {"plain.txt", "hang-readdir", "hang-lookup", "slow-lookup", "c.txt"})
    EXPECT_NE(saved.find(name), std::string::npos) << name << " is missing from\n" << saved;
}

// A folder whose reading, or each lookup inside, never returns (a hung network share): the
// window still closes and the program ends; its thread stuck in the kernel is left behind.
TEST_F(HostileDiskUnderX, ClosingWhileAFolderReadHangsEndsTheProgram) {
  const struct {
    const char* file;
    const char* call;
  } cases[] = {
      {"hang-readdir/a.txt", "iterate_dir"},
      {"hang-lookup/a.txt", "lookup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(source());
    makeFile(c.file);
    makeFile("plain.txt");
    startListing();
    const std::string id = test::waitForWindow(kMainWindow);
    ASSERT_FALSE(id.empty()) << test::readFile(stderrFile());
    ASSERT_TRUE(test::pollUntil([&] { return programWaitsOnTheDiskIn(c.call); }, std::chrono::milliseconds(20)))
        << "the listing did not come to the folder";
    const auto closing = std::chrono::steady_clock::now();
    test::runCommand("wmctrl -i -c " + id);
    EXPECT_NE(m_program.waitForExit(), -1) << test::readFile(stderrFile());
    EXPECT_LT(std::chrono::steady_clock::now() - closing, kCloseGuard);
    m_program.kill();
  }
}

} // namespace
