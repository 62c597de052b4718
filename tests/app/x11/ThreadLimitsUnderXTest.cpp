// The real program on a private X server (run through tests/tools/with-xvfb.sh --wm) with
// few threads or descriptors to be had: "/y" with every column reaches its Save dialog,
// saves every row and ends, whether the process limit of an ordinary user (prlimit
// --nproc), a pthread_create that refuses threads after a number of them, a descriptor
// limit while reads hang in the program (its helper not executable), or a limit of its
// address space (prlimit --as) is what it meets.
#include "platform/props/samples/SampleFiles.h"
#include "tests/app/outputs/EveryColumnSettings.h"
#include "tests/support/HostileFs.h"
#include "tests/support/ProgramUnderX.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

// An ordinary user that owns nothing else running: the process limit counts its processes.
constexpr uid_t kOrdinaryUser = 65534;
constexpr gid_t kOrdinaryGroup = 65534;
constexpr std::chrono::seconds kDialogGuard{40};

class ThreadLimitsUnderX : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/tools/with-xvfb.sh --wm";
    ASSERT_EQ(::geteuid(), 0u) << "running as another user and mounting need root";
    test::useHomeBelow(m_env, m_temp.path());
    m_env.unset("DBUS_SESSION_BUS_ADDRESS");
    m_env.set("QT_QPA_PLATFORM", "xcb");
    m_env.set("FOLIANT_MESSAGE_LOG", (m_temp / "home/messages.txt").string());
    // The leak scan at exit waits for ever on a thread left in a call that never returns;
    // the shim comes before the sanitizers' runtime.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    m_env.set("ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0:verify_asan_link_order=0");
    fs::create_directories(m_temp / "home/Documents");
    test::writeFile(m_temp / "home/.config/FoliantPro/FoliantPro.xml",
                    "<?xml version=\"1.0\"?><Configuration><Form1>" + test::everyColumnTicked() +
                        "</Form1></Configuration>");
  }

  fs::path folder() const { return m_temp / "folder"; }
  fs::path savedList() const { return m_temp / "home/Documents/folder.csv"; }
  fs::path stderrFile() const { return m_temp / "stderr.txt"; }

  // Songs, papers, photos, letters and notes: every kind of reader and its helper.
  void makeFolder(const std::string& prefix, int eachKind) {
    fs::create_directories(folder());
    for (int i = 0; i < eachKind; ++i) {
      const std::string n = std::to_string(i);
      samples::writeMp3((folder() / (prefix + "song" + n + ".mp3")).string(), "Song", 200);
      samples::writePdf((folder() / (prefix + "paper" + n + ".pdf")).string(), 2, {{"Title", "Paper"}});
      samples::writeJpeg((folder() / (prefix + "photo" + n + ".jpg")).string(), 40, 30, {{"Exif.Image.Model", "EOS 5"}});
      samples::writeOoxmlWithEntries((folder() / (prefix + "letter" + n + ".docx")).string(), "Letter", 3);
      test::writeFile(folder() / (prefix + "note" + n + ".txt"), "content");
    }
  }

  // Everything below the test's folder belongs to the ordinary user.
  void handToOrdinaryUser() {
    ::chmod(m_temp.path().c_str(), 0755);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_temp.path()))
      ASSERT_EQ(::lchown(entry.path().c_str(), kOrdinaryUser, kOrdinaryGroup), 0) << entry.path();
    ASSERT_EQ(::chown(m_temp.path().c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
  }

  // Runs `program` with `arguments` (ending in foliantpro /y FOLDER), answers its Save
  // dialog and expects the run to end by itself with every one of `names` saved.
  void expectEveryRowSaved(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& names) {
    fs::remove(savedList());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_program.start(program, arguments, stderrFile()));
    const std::string dialog = test::waitForWindow("^Save As$");
    ASSERT_FALSE(dialog.empty()) << "no Save dialog\n" << test::readFile(stderrFile());
    EXPECT_LT(std::chrono::steady_clock::now() - start, kDialogGuard);
    test::runCommand("xdotool windowactivate --sync " + dialog + " key --clearmodifiers Return");
    EXPECT_EQ(m_program.waitForExit(), 0) << test::readFile(stderrFile());
    m_program.kill();
    const std::string saved = test::readFile(savedList());
    for (const std::string& name : names)
      EXPECT_NE(saved.find(name), std::string::npos) << name << " is missing from\n" << saved;
  }

  std::vector<std::string> namesIn(const fs::path& where) const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename());
    return names;
  }

  test::TempFolder m_temp{"foliant-limits", test::TempFolder::Access::Everyone};
  test::ScopedEnvironment m_env;
  test::SpawnedProgram m_program;
};

// Starting a thread fails with EAGAIN past a point; the window, Qt's drawing, the listing,
// the property reader and the save do with the threads they got.
TEST_F(ThreadLimitsUnderX, EveryRowIsSavedWithFewThreads) {
  makeFolder("", 6);
  const std::vector<std::string> names = namesIn(folder());
  const std::string program = FOLIANT_BINARY_DIR "/foliantpro";
  for (const int allowed : {8, 12}) {
    SCOPED_TRACE("threads refused after " + std::to_string(allowed));
    m_env.set("LD_PRELOAD", FOLIANT_THREAD_REFUSAL_SHIM);
    m_env.set("FOLIANT_THREADS_ALLOWED", std::to_string(allowed));
    expectEveryRowSaved(program, {"/y", folder().string()}, names);
  }
  m_env.unset("LD_PRELOAD");
  m_env.unset("FOLIANT_THREADS_ALLOWED");
  handToOrdinaryUser();
  for (const int processes : {12, 16, 24}) {
    SCOPED_TRACE("an ordinary user's process limit of " + std::to_string(processes));
    expectEveryRowSaved("/usr/bin/setpriv",
                        {"--reuid=" + std::to_string(kOrdinaryUser), "--regid=" + std::to_string(kOrdinaryGroup),
                         "--clear-groups", "prlimit", "--nproc=" + std::to_string(processes), "--", program, "/y",
                         folder().string()},
                        names);
  }
}

// The program's own reserves of address space (its heap's arenas, its threads' stacks) leave
// the work room under a limit of a few hundred megabytes: every row is saved and the run
// ends by itself.
TEST_F(ThreadLimitsUnderX, EveryRowIsSavedWithinAnAddressSpaceLimit) {
  if (test::UnderAddressSanitizer())
    GTEST_SKIP() << "the sanitizer's shadow memory alone takes terabytes of address space";
  fs::create_directories(folder());
  for (int i = 0; i < 500; ++i)
    test::writeFile(folder() / ("note" + std::to_string(i) + ".txt"), std::string(static_cast<std::size_t>(i * 37 % 4099), 'n'));
  const std::vector<std::string> names = namesIn(folder());
  for (const int megabytes : {400, 600}) {
    SCOPED_TRACE("address space limited to " + std::to_string(megabytes) + " MiB");
    expectEveryRowSaved("/usr/bin/prlimit",
                        {"--as=" + std::to_string(megabytes << 20), "--", FOLIANT_BINARY_DIR "/foliantpro", "/y",
                         folder().string()},
                        names);
  }
}

// Reads that hang in the program itself (its helper cannot run) each hold a descriptor
// while left behind: with 64 descriptors, 50 of them neither end the program nor lose the
// list.
TEST_F(ThreadLimitsUnderX, HungReadsInTheProgramLeaveItDescriptors) {
  const fs::path source = m_temp / "source";
  fs::create_directories(source);
  for (int i = 0; i < 50; ++i) samples::writeMp3((source / ("block-" + std::to_string(i) + ".mp3")).string(), "Song", 200);
  const fs::path notExecutable = m_temp / "props-helper";
  test::writeFile(notExecutable, "#!/bin/sh\n");
  m_env.set("FOLIANT_PROPERTY_HELPER", notExecutable.string());
  const fs::path disk = m_temp / "folder";  // the saved list is named after it
  fs::create_directories(disk);
  const test::HostileFs hostile{source, disk};
  expectEveryRowSaved(test::HostileFs::launcher(),
                      hostile.arguments("/usr/bin/prlimit", {"--nofile=64", "--", FOLIANT_BINARY_DIR "/foliantpro", "/y",
                                                             disk.string()}),
                      namesIn(source));
}

} // namespace
