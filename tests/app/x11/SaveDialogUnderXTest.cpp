// The Save dialog on a private X server beside a share that stopped answering, in a program of
// its own (save_dialog_probe) inside the misbehaving file system's mount namespace: typing a
// path on the share, or pressing Return in a folder that holds a link to it, never holds up the
// window's thread, and Cancel ends the dialog at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/EventGuard.h"
#include "tests/support/HostileFs.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

namespace foliant {
namespace {

namespace fs = std::filesystem;

// The probe's home and settings in the test's folder, on the private X server.
class SaveDialogUnderX : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/tools/with-xvfb.sh --wm";
    ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
    test::useHomeBelow(env, temp.path());
    env.set("QT_QPA_PLATFORM", "xcb");
  }

  test::TempFolder temp;
  test::ScopedEnvironment env;
};

TEST_F(SaveDialogUnderX, ADeadShareNeverHoldsUpTheWindowAndCancelEndsTheDialog) {
  const fs::path source = temp.path() / "source";
  const fs::path disk = temp.path() / "disk";
  const fs::path folder = temp.path() / "Documents";
  fs::create_directories(disk);
  test::writeFile(source / "hang-lookup" / "sub" / "a.txt", "x");
  test::writeFile(folder / "old.csv", "old");
  fs::create_symlink(disk / "hang-lookup" / "sub", folder / "share");
  const fs::path shot = temp.path() / "typed.png";

  const test::HostileFs share{source, disk};
  std::string command = test::shellQuoted(test::HostileFs::launcher());
  for (const std::string& argument :
       share.arguments(FOLIANT_BINARY_DIR "/tests/app/x11/save_dialog_probe",
                       {(disk / "hang-lookup" / "sub" / "list.csv").string(), folder.string(), shot.string()}))
    command += " " + test::shellQuoted(argument);
  const test::CommandResult run = test::runCommandCapturing(command);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::regex line(R"((\w+): stall (\d+) ms, cpu (\d+) ms, ended (\d+) ms, (.*))");
  std::istringstream out(run.out);
  int cases = 0;
  for (std::string text; std::getline(out, text);) {
    std::smatch m;
    if (!std::regex_match(text, m, line)) continue;
    ++cases;
    SCOPED_TRACE(text);
    // A wait on the share would be a gap of the gate's give-up (2.75 s) or for ever; a busy
    // machine stretches the gaps between turns, not the window thread's own work in one.
    EXPECT_LT(std::stoi(m[2]), 1000) << "the window's thread waited";
    EXPECT_LE(std::stoi(m[3]), 100) << "the window's thread was held up";
    EXPECT_LE(std::stoi(m[4]), m[1] == "typed" ? 1000 : test::kEventGuardMs);
    EXPECT_EQ(m[5], m[1] == "typed" ? "cancelled, told" : "saved list.csv");
  }
  EXPECT_EQ(cases, 2) << run.out << run.err;
  EXPECT_TRUE(fs::exists(shot));
  if (const char* keep = std::getenv("FOLIANT_KEEP_SHOT")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
}

// A healthy folder that holds the mount point of a share whose server went away and a link
// into that share: Qt's own dialog looked every entry up on one thread, which stuck on the
// mount point, so the list stayed empty, for that folder and every folder after it. Every
// healthy entry is listed (the link too, by its own name), the one left out is said, and the
// folder shown next lists its files.
TEST_F(SaveDialogUnderX, AFolderHoldingADeadShareListsItsHealthyEntriesAndTheNextFolderListsToo) {
  const fs::path folder = temp.path() / "Documents";
  const fs::path other = temp.path() / "Other";
  for (const char* name : {"a.csv", "notes 9.csv", "notes 10.csv", "b.txt", "sub/inner.csv"})
    test::writeFile(folder / name, "x");
  fs::create_directories(folder / "hang-root-share");
  fs::create_symlink(folder / "hang-root-share" / "report.csv", folder / "report.csv");
  for (const char* name : {"y.csv", "x.csv", "z.txt"}) test::writeFile(other / name, "x");
  const fs::path shot = temp.path() / "listed.png";

  const test::HostileFs share{temp.path() / "source", folder / "hang-root-share"};
  fs::create_directories(share.source);
  std::string printed;
  std::map<std::string, std::string> out = share.runProbe(
      FOLIANT_BINARY_DIR "/tests/app/x11/save_dialog_probe", {"list", folder.string(), other.string(), shot.string()},
      printed);
  EXPECT_EQ(out["listed"], "sub|a.csv|notes 9.csv|notes 10.csv|report.csv") << printed;
  EXPECT_EQ(out["note"], "1 item(s) left out: the disk did not answer in time.") << printed;
  EXPECT_EQ(out["then"], "x.csv|y.csv") << printed;
  std::smatch m;
  const std::regex figures(R"(stall (\d+) ms, cpu (\d+) ms, ended (\d+) ms, cancelled)");
  ASSERT_TRUE(std::regex_match(out["list"], m, figures)) << printed;
  EXPECT_LT(std::stoi(m[1]), 1000) << "the window's thread waited\n" << printed;
  EXPECT_LE(std::stoi(m[2]), 100) << "the window's thread was held up\n" << printed;
  EXPECT_TRUE(fs::exists(shot));
  if (const char* keep = std::getenv("FOLIANT_KEEP_LIST_SHOT"))
    fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
}

} // namespace
} // namespace foliant
