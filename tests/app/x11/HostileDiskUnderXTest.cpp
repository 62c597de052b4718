// The real program on a private X server (run through tests/tools/with-xvfb.sh --wm) over a
// file system that misbehaves (tests/tools/hostile-fs) as hung network shares, downloads in
// progress and lying drivers do, with every column ticked: files whose reads block, crawl,
// never end or grow, sizes past 2^63 bytes, folders whose reading or lookups hang or crawl.
#include "platform/props/samples/SampleFiles.h"
#include "tests/app/outputs/EveryColumnSettings.h"
#include "tests/support/EventGuard.h"
#include "tests/support/HostileFs.h"
#include "tests/support/HungSaveUnderX.h"
#include "tests/support/ProgramUnderX.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

constexpr const char* kMainWindow = "^FoliantPro V2\\.1  -  Northvale$";
// The progress window of an output, and of the wait for column values.
constexpr const char* kProgressWindow = "^FoliantPro$";

// A close that hangs on a disk hangs for as long as the disk does; on a busy machine (and
// in the sanitizers' build, with their leak scan at exit) a sound close can take seconds.
// The close's own figure is bench_startup's (--hostile-disk).
constexpr std::chrono::seconds kCloseGuard{15};
// Each hostile entry costs the user at most a few seconds; without the deadlines the dialog
// never came. The figure is bench_startup's (--hostile-disk).
constexpr std::chrono::seconds kDialogGuard{40};

using Writer = std::function<void(const std::string&)>;

void song(const std::string& path) { samples::writeMp3(path, "Song", 200); }
void paper(const std::string& path) { samples::writePdf(path, 2, {{"Title", "Paper"}}); }
void photo(const std::string& path) { samples::writeJpeg(path, 40, 30, {{"Exif.Image.Model", "EOS 5"}}); }
void letter(const std::string& path) { samples::writeOoxmlWithEntries(path, "Letter", 3); }
void text(const std::string& path) { test::writeFile(path, "content"); }

class HostileDiskUnderX : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/tools/with-xvfb.sh --wm";
    ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
    test::useHomeBelow(m_env, m_temp.path());
    m_env.unset("DBUS_SESSION_BUS_ADDRESS");
    m_env.set("QT_QPA_PLATFORM", "xcb");
    m_env.set("FOLIANT_MESSAGE_LOG", (m_temp / "messages.txt").string());
    // In the sanitizers' build, the leak scan at exit stops every thread first, and one left
    // behind in a call of the file system that never returns keeps it waiting for ever. The
    // program's leaks are checked by the other tests of the real window.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    m_env.set("ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0");
    fs::create_directories(mountPoint());
    fs::create_directories(m_temp / "home/Documents");
    test::writeFile(m_temp / "home/.config/FoliantPro/FoliantPro.xml",
                    "<?xml version=\"1.0\"?><Configuration><Form1>" + test::everyColumnTicked() +
                        "</Form1></Configuration>");
  }

  fs::path source() const { return m_temp / "source"; }
  fs::path mountPoint() const { return m_temp / m_mountAt; }
  fs::path stderrFile() const { return m_temp / "stderr.txt"; }
  fs::path home() const { return m_temp / "home"; }
  fs::path savedList() const { return m_temp / "home/Documents/disk.csv"; }

  // Once the Save dialog comes (within kDialogGuard of `start`), saves where it proposes and
  // waits for the run's end.
  void saveAtTheDialog(std::chrono::steady_clock::time_point start) {
    const std::string dialog = test::waitForWindow("^Save As$");
    ASSERT_FALSE(dialog.empty()) << test::readFile(stderrFile());
    EXPECT_LT(std::chrono::steady_clock::now() - start, kDialogGuard);
    test::runCommand("xdotool windowactivate --sync " + dialog + " key --clearmodifiers Return");
    EXPECT_EQ(m_program.waitForExit(), 0) << test::readFile(stderrFile());
    m_program.kill();
  }

  // A fresh source folder holding `entries` (relative paths, each written by its writer).
  void makeSource(const std::vector<std::pair<std::string, Writer>>& entries) {
    fs::remove_all(source());
    fs::create_directories(source());
    for (const auto& [relative, write] : entries) {
      fs::create_directories((source() / relative).parent_path());
      write((source() / relative).string());
    }
  }

  // Starts "foliantpro /y FOLDER" (DISK when none is given) with the hostile file system
  // mounted at DISK.
  void startListing(double lookupSeconds = 2, const fs::path& folder = {}) {
    test::HostileFs disk{source(), mountPoint(), lookupSeconds};
    const std::string listed = folder.empty() ? mountPoint().string() : folder.string();
    ASSERT_TRUE(m_program.start(test::HostileFs::launcher(), disk.arguments(FOLIANT_BINARY_DIR "/foliantpro", {"/y", listed}),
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

  // Closes the main window `id` and waits for the program to end.
  void closeAndExpectTheEnd(const std::string& id) {
    const auto closing = std::chrono::steady_clock::now();
    test::runCommand("wmctrl -i -c " + id);
    EXPECT_NE(m_program.waitForExit(), -1) << test::readFile(stderrFile());
    EXPECT_LT(std::chrono::steady_clock::now() - closing, kCloseGuard);
    m_program.kill();
  }

  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
  test::SpawnedProgram m_program;
  std::string m_mountAt = "disk";  // where the file system is mounted, inside the test's folder
};

// Whatever the disk does, "/y" with every column reaches its Save dialog, saves every entry
// it could list and ends by itself: each read or call of the file system that does not end
// is given up at its deadline, side by side with the others.
TEST_F(HostileDiskUnderX, EveryColumnOfAHostileDiskIsSavedAndTheRunEnds) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, Writer>> entries;
    std::vector<std::string> saved;  // texts the saved list holds
    double lookupSeconds = 2;
  } cases[] = {
      {"reads that block", {{"block.mp3", song}, {"block.docx", letter}, {"plain.mp3", song}},
       {"block.mp3", "block.docx", "plain.mp3", "Song"}},
      {"reads that crawl", {{"crawl.pdf", paper}, {"crawl.jpg", photo}, {"plain.pdf", paper}},
       {"crawl.pdf", "crawl.jpg", "plain.pdf", "Paper"}},
      {"endless data from size 0", {{"endless.jpg", photo}, {"endless.pdf", paper}, {"endless.mp3", song}},
       {"endless.jpg", "endless.pdf", "endless.mp3"}},
      {"files that grow while read", {{"grow.mp3", song}, {"grow.jpg", photo}, {"grow.pdf", paper}},
       {"grow.mp3", "grow.jpg", "grow.pdf"}},
      // Three of 2^62 bytes add up past 2^63: the total used to wrap negative and crash.
      {"sizes of 2^62 bytes", {{"huge-1.mp3", song}, {"huge-2.pdf", paper}, {"huge-3.jpg", photo}},
       {"huge-1.mp3", "huge-2.pdf", "huge-3.jpg", ",4294967296 GB,"}},
      {"a folder whose reading hangs", {{"hang-readdir/a.txt", text}, {"plain.mp3", song}},
       {"hang-readdir", "plain.mp3", "Song"}},
      {"a folder whose lookups hang", {{"hang-lookup/a.txt", text}, {"hang-lookup/b.mp3", song}, {"plain.mp3", song}},
       {"hang-lookup", "plain.mp3", "Song"}},
      // Slow lookups that return are listed; they run side by side. (Their values may not
      // come: every question about such a file costs its deadline half a second.)
      {"a folder whose lookups are slow",
       {{"slow-lookup/a.txt", text}, {"slow-lookup/b.mp3", song}, {"slow-lookup/c.pdf", paper}, {"slow-lookup/d.jpg", photo}},
       {"slow-lookup", "a.txt", "b.mp3", "c.pdf", "d.jpg"},
       0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    makeSource(c.entries);
    fs::remove(savedList());
    const auto start = std::chrono::steady_clock::now();
    startListing(c.lookupSeconds);
    ASSERT_NO_FATAL_FAILURE(saveAtTheDialog(start));
    const std::string saved = test::readFile(savedList());
    for (const std::string& expected : c.saved)
      EXPECT_NE(saved.find(expected), std::string::npos) << expected << " is missing from\n" << saved;
  }
}

// A local folder that holds the mount point of a share whose server went away (a stat of the
// mount point never returns) and a link into it: "/y" saves every local file and ends.
TEST_F(HostileDiskUnderX, ALocalFolderHoldingADeadShareIsSavedWhole) {
  m_mountAt = "local/hang-root-share";
  fs::create_directories(mountPoint());
  makeSource({{"a.txt", text}});
  const fs::path local = m_temp / "local";
  for (int i = 0; i < 200; ++i)
    test::writeFile(local / ("file-" + std::to_string(i) + ".txt"), std::string(static_cast<std::size_t>(i) * 37, 'x'));
  fs::create_symlink(mountPoint() / "a.txt", local / "to-share");
  const auto start = std::chrono::steady_clock::now();
  startListing(2, local);
  ASSERT_NO_FATAL_FAILURE(saveAtTheDialog(start));
  const std::string saved = test::readFile(home() / "Documents/local.csv");
  for (int i = 0; i < 200; ++i) {
    const std::string name = "file-" + std::to_string(i) + ".txt";
    EXPECT_NE(saved.find(name), std::string::npos) << name << " is missing from\n" << saved;
  }
  EXPECT_NE(saved.find("to-share"), std::string::npos) << saved;
}

// A folder that holds itself as its own child (one device and inode at every level, as a
// network or FUSE file system can serve) is listed once and not entered: "/y" saves each
// entry once and ends.
TEST_F(HostileDiskUnderX, AFolderThatIsItsOwnChildIsListedOnceAndTheRunEnds) {
  makeSource({{"self-child/a.txt", text}, {"plain.mp3", song}});
  fs::remove(savedList());
  startListing();
  const std::string dialog = test::waitForWindow("^Save As$");
  ASSERT_FALSE(dialog.empty()) << test::readFile(stderrFile());
  test::runCommand("xdotool windowactivate --sync " + dialog + " key --clearmodifiers Return");
  EXPECT_EQ(m_program.waitForExit(), 0) << test::readFile(stderrFile());
  m_program.kill();
  const std::string saved = test::readFile(savedList());
  // Rows that hold `text`.
  const auto rows = [&](const std::string& text) {
    std::istringstream lines(saved);
    std::size_t found = 0;
    for (std::string line; std::getline(lines, line);) found += line.find(text) != std::string::npos ? 1 : 0;
    return found;
  };
  EXPECT_EQ(rows("a.txt"), 1u) << saved;
  EXPECT_EQ(rows("plain.mp3"), 1u) << saved;
  EXPECT_EQ(rows("/disk/self-child/self-child/,"), 1u) << "listed once\n" << saved;
  EXPECT_EQ(rows("self-child/self-child/self-child"), 0u) << "entered below itself\n" << saved;
}

// The Dir Tree of a folder whose reading never returns: a close of the window while its scan
// waits ends the program, the scan's thread left behind in the call. Closing used to wait for
// that thread for ever.
TEST_F(HostileDiskUnderX, ClosingWhileTheDirTreeWaitsOnAShareEndsTheProgram) {
  makeSource({{"hang-readdir/a.txt", text}, {"plain.txt", text}});
  test::HostileFs disk{source(), mountPoint(), 2};
  ASSERT_TRUE(m_program.start(test::HostileFs::launcher(), disk.arguments(FOLIANT_BINARY_DIR "/foliantpro", {}),
                              stderrFile()));
  const std::string id = test::waitForWindow(kMainWindow);
  ASSERT_FALSE(id.empty()) << test::readFile(stderrFile());
  // The Dir Tree tab, next to Home, with its folder box first: the folder typed is scanned.
  test::runCommand("xdotool windowactivate --sync " + id + " key --clearmodifiers ctrl+Tab");
  test::runCommand("xdotool type --delay 2 " + test::shellQuoted((mountPoint() / "hang-readdir").string()));
  ASSERT_TRUE(test::pollUntil([&] { return programWaitsOnTheDiskIn("iterate_dir"); }, std::chrono::milliseconds(20)))
      << "the scan did not come to the folder";
  closeAndExpectTheEnd(id);
}

// The summary report of a share whose folders stopped answering, in the real main window
// (summary_report_probe, the listing "/y SHARE"): the window's thread is never held up, the
// report is made with what answered and says what it left out, and a Cancel or a close while
// it waits on the share ends it within a second, the thread in the call left behind, whether
// the share's calls give way to a kill or not.
TEST_F(HostileDiskUnderX, TheSummaryReportOfADeadShareHoldsUpNeitherTheWindowNorItsCancelOrClose) {
  const struct {
    const char* what;
    std::vector<std::string> options;  // of hostile_fs
  } cases[] = {
      {"kills honoured", {}},
      {"kills ignored", {"--ignore-interrupts"}},
  };
  // A folder whose reading dies after 300 names (a subfolder among them) and one whose
  // reading never returns, beside healthy ones; sizes off the block size.
  std::vector<std::pair<std::string, Writer>> entries = {
      {"healthy/one.txt", text}, {"healthy/a/two.txt", text}, {"healthy/b/three.txt", text},
      {"readdir-dies/sub/four.txt", text}, {"hang-readdir/x/five.txt", text}};
  for (int i = 0; i < 320; ++i) entries.emplace_back("readdir-dies/f" + std::to_string(i) + ".txt", text);
  makeSource(entries);
  const fs::path figures = m_temp / "figures.txt";
  const fs::path report = m_temp / "report.txt";
  // The Save dialog's bound of the window thread's own work in one turn, three times (as the
  // event guard) in the sanitizers' build, where the grid's fill for the report runs slower.
  constexpr int kTurnMs = test::UnderSanitizers() ? 300 : 100;
  // The default columns: no property reads pile further calls onto the share, whose server
  // (tests/tools/hostile-fs) answers on a few threads only, each held for ever by a call that
  // ignores kills.
  const fs::path settings = m_temp / "summary-settings.xml";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(figures);
    fs::remove(report);
    const test::HostileFs disk{source(), mountPoint(), 2};
    std::vector<std::string> arguments =
        disk.arguments(FOLIANT_BINARY_DIR "/tests/app/x11/summary_report_probe",
                       {mountPoint().string(), settings.string(), report.string(),
                        (m_temp / "shot.png").string(), figures.string()});
    arguments.insert(arguments.begin(), c.options.begin(), c.options.end());
    ASSERT_TRUE(m_program.start(test::HostileFs::launcher(), arguments, stderrFile()));
    // Once the program is past its exit handlers, a thread stuck in a call that ignores kills
    // keeps it from being reaped until the share goes: the test ends the share then.
    ASSERT_TRUE(test::pollUntil([&] { return test::readFile(figures).find("exit: ") != std::string::npos; },
                                std::chrono::milliseconds(50)))
        << test::readFile(figures) << test::readFile(stderrFile());
    if (c.options.empty()) {
      EXPECT_EQ(m_program.waitForExit(), 0) << test::readFile(stderrFile());
    }
    m_program.kill();
    const std::string printed = test::readFile(figures);
    const std::regex line(R"((\w+): stall (\d+) ms, cpu (\d+) ms, ended (\d+) ms, (\w+))");
    std::istringstream lines(printed);
    std::vector<std::string> seen;
    for (std::string text; std::getline(lines, text);) {
      std::smatch m;
      if (std::regex_match(text, m, line)) {
        SCOPED_TRACE(text);
        seen.push_back(m[1]);
        // A wait on the share would be a gap of the give-up (2.75 s) or for ever; a busy
        // machine stretches the gaps between turns, not the window thread's own work in one.
        EXPECT_LT(std::stoi(m[2]), 1000) << "the window's thread waited";
        EXPECT_LE(std::stoi(m[3]), kTurnMs) << "the window's thread was held up";
        EXPECT_LE(std::stoi(m[4]), m[1] == "made" ? test::kEventGuardMs : 1000);
        EXPECT_EQ(m[5], m[1] == "made" ? "made" : "cancelled");
      } else if (text.starts_with("exit: ")) {
        // Under the sanitizers the end includes the leak check of the whole heap.
        EXPECT_LE(std::stoi(text.substr(6)), test::UnderSanitizers() ? 3000 : 1000) << "from the close to the program's end";
      }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"made", "cancel", "close"})) << printed;
    const std::string made = test::readFile(report);
    const std::string healthy = (mountPoint() / "healthy/").string();
    EXPECT_NE(made.find("\n" + healthy + "\r\n"), std::string::npos) << made;
    EXPECT_NE(made.find("two.txt"), std::string::npos) << made;
    EXPECT_NE(made.find("sub "), std::string::npos) << "a subfolder the listing found\n" << made;
    // The two folders whose reading hangs, and the one whose lookup waits behind such a
    // reading, are said to be as listed, not that they hold nothing.
    std::size_t said = 0;
    for (std::size_t at = 0; (at = made.find("The disk did not answer: its folders are those listed", at)) != std::string::npos; ++at)
      ++said;
    EXPECT_EQ(said, 3u) << made;
    // And so is what the listing left out (the names past the 300th).
    EXPECT_NE(made.find("folder(s) listed in part, the disk did not answer ("), std::string::npos) << made;
    EXPECT_NE(made.find("The disk did not answer for 3 folder(s), first: " + (mountPoint() / "hang-readdir/").string()),
              std::string::npos)
        << made;
  }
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
    makeSource({{c.file, text}, {"plain.txt", text}});
    startListing();
    const std::string id = test::waitForWindow(kMainWindow);
    ASSERT_FALSE(id.empty()) << test::readFile(stderrFile());
    ASSERT_TRUE(test::pollUntil([&] { return programWaitsOnTheDiskIn(c.call); }, std::chrono::milliseconds(20)))
        << "the listing did not come to the folder";
    closeAndExpectTheEnd(id);
  }
}

// Closing the window while "/y" waits for the column values of files whose reads never
// return ends the program; it used to be ignored until the reads were given up.
TEST_F(HostileDiskUnderX, ClosingWhileColumnValuesWaitOnBlockedReadsEndsTheProgram) {
  // More blocked files than reading threads: the wait outlasts several deadlines.
  std::vector<std::pair<std::string, Writer>> entries;
  for (int i = 0; i < 24; ++i) entries.emplace_back("block-" + std::to_string(i) + ".mp3", song);
  makeSource(entries);
  startListing();
  const std::string id = test::waitForWindow(kMainWindow);
  ASSERT_FALSE(id.empty()) << test::readFile(stderrFile());
  ASSERT_FALSE(test::waitForWindow(kProgressWindow).empty()) << "no wait for the column values";
  closeAndExpectTheEnd(id);
  EXPECT_FALSE(fs::exists(savedList())) << "a closed run saves nothing";
}

// A share that stopped answering, met by the window rather than by the listing: a link to
// it beside the listed folder (the folder tree looks at what the link names), a folder on it
// that the tree goes to as it does for a favourite (its reading or a lookup in it hangs),
// the folder last saved to on it. The window comes, the Save dialog comes (in Documents
// when the folder last saved to does not answer) and saves; a close as soon as the window
// shows, while the listing still waits on a folder of the share, ends the program.
TEST_F(HostileDiskUnderX, AShareThatStoppedAnsweringHoldsUpNeitherTheWindowNorTheSaveDialog) {
  const fs::path deadFolder = mountPoint() / "hang-lookup/sub";
  const struct {
    const char* what;
    fs::path listed;
    std::string settings;  // more of the settings file
  } cases[] = {
      {"a link to the share beside the listed folder", mountPoint() / "Music", ""},
      {"a folder whose reading hangs on the way", mountPoint() / "hang-readdir/sub", ""},
      {"a folder whose lookups hang", deadFolder, ""},
      {"the folder last saved to", mountPoint() / "Music",
       "<DlgSave><InitialDir>" + deadFolder.string() + "</InitialDir></DlgSave>"},
  };
  // Each listed folder holds one whose reading hangs: the listing is still on it when the
  // window shows.
  makeSource({{"Music/song.txt", text}, {"Music/hang-readdir/a.txt", text}, {"hang-lookup/sub/a.txt", text},
              {"hang-readdir/sub/song.txt", text}, {"hang-readdir/sub/hang-readdir/a.txt", text}});
  fs::create_symlink(deadFolder, source() / "share");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::writeFile(home() / ".config/FoliantPro/FoliantPro.xml",
                    "<?xml version=\"1.0\"?><Configuration><Form1>" + test::everyColumnTicked() + "</Form1>" +
                        c.settings + "</Configuration>");
    fs::remove_all(home() / "Documents");
    fs::create_directories(home() / "Documents");
    const auto start = std::chrono::steady_clock::now();
    startListing(2, c.listed);
    ASSERT_NO_FATAL_FAILURE(saveAtTheDialog(start));
    std::vector<fs::path> saved;
    for (const fs::directory_entry& entry : fs::directory_iterator(home() / "Documents")) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u) << "no list saved in Documents";
    EXPECT_EQ(saved[0].extension(), ".csv");
    const std::string savedText = test::readFile(saved[0]);
    // The folder that does not answer is saved as the empty list it is.
    EXPECT_NE(savedText.find(c.listed == deadFolder ? "Name," : "song.txt"), std::string::npos) << savedText;

    startListing(2, c.listed);
    const std::string id = test::waitForWindow(kMainWindow);
    ASSERT_FALSE(id.empty()) << test::readFile(stderrFile());
    ASSERT_TRUE(test::visibleWindow("^Save As$").empty()) << "the listing ended before the window showed";
    closeAndExpectTheEnd(id);
  }
}

// A save onto a share whose write, sync, rename or create never returns: closing the window
// ends the program, and Cancel the save (and with it the "/y" run), while the call is left
// behind; the old list stays as it was, and once the share answers again the next save in
// that folder leaves no temporary file behind. Both used to wait for the share for ever.
TEST(HungSaveUnderX, ACloseOrCancelEndsASaveThatWaitsOnTheShare) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/tools/with-xvfb.sh --wm";
  ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
  // The user's wait is bench_hung_save's figure; this only tells an end from a wait for ever,
  // with room for a busy machine and the sanitizers' build (whose exit checks the whole heap).
  constexpr std::chrono::seconds kEndGuard = test::kEventGuard;
  for (const test::HungCallKind& kind : test::kHungCalls) {
    for (const test::UserStop stop : {test::UserStop::Close, test::UserStop::Cancel}) {
      SCOPED_TRACE(std::string(kind.folder) + ", " + test::userStopName(stop));
      test::TempFolder temp;
      test::HungSaveUnderX save(temp.path(), FOLIANT_BINARY_DIR "/foliantpro");
      save.makeShare(kind);
      ASSERT_TRUE(save.startSave(kind, false)) << save.why();
      ASSERT_TRUE(save.waitForTheHang(kind)) << save.why();
      const double took = save.stopAndTimeTheEnd(stop, kEndGuard);
      EXPECT_GE(took, 0) << "the program did not end\n" << test::readFile(save.stderrFile()) << save.diagnosis();
      EXPECT_EQ(save.exitStatus(), 0) << test::readFile(save.stderrFile());
      EXPECT_EQ(test::readFile(save.savedList(kind)), test::HungSaveUnderX::kOldList);

      ASSERT_TRUE(save.startSave(kind, true)) << save.why();
      EXPECT_EQ(save.waitForTheEnd(), 0) << test::readFile(save.stderrFile());
      EXPECT_NE(test::readFile(save.savedList(kind)).find(std::string(kind.folder) + ".csv"), std::string::npos)
          << "the later save did not write the list";
      EXPECT_EQ(save.leftTemporaries(kind), std::vector<std::string>{}) << "a temporary file stayed behind";
    }
  }
}

} // namespace
