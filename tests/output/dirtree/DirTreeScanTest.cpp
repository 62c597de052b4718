// The scan into the tree: what is listed and how, the order, the filter, links, folders that
// cannot be read, deep trees and stopping half-way.
#include "DirTreeFixture.h"

#include "output/dirtree/DirTreeLines.h"
#include "output/dirtree/DirTreeMask.h"
#include "output/dirtree/FileTreeCompare.h"
#include "output/dirtree/TDirTreeScanJob.h"
#include "output/dirtree/TDirTreeScanner.h"
#include "platform/fs/THungCalls.h"
#include "tests/support/EventGuard.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace foliant {
namespace {

using dirtreetest::HookedReader;
namespace fs = std::filesystem;

// Fixture for scanning a fresh fixture tree under "root" in a per-test temp folder, with a
// HookedReader that both the test and the scanner hold, so a test can set its hooks (denied,
// sorted, hanging or looping entries) before scanning.
class DirTreeScanTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_root = m_temp.path() / "root";
    dirtreetest::MakeFixture(m_root);
    // A new reader per test, so a hook set in one test never reaches another.
    m_reader = std::make_shared<HookedReader>();
  }

  // Overwrites options.folder with the fixture root, so callers only choose the other options; the
  // stop flag is never set here, so the scan always runs to its end.
  TDirTreeScanResult scan(TDirTreeScanOptions options) {
    options.folder = m_root.string();
    std::atomic<bool> stop{false};
    return TDirTreeScanner(std::move(options), m_reader).run(stop);
  }
  // Only recursion is turned on; kinds, mask and hidden entries stay at their defaults.
  static TDirTreeScanOptions recursive() {
    TDirTreeScanOptions options;
    options.recursive = true;
    return options;
  }
  // The lines below the heading.
  static std::string linesOf(const TDirTreeScanResult& result) {
    // The heading "H" and the CRLF that ends its line make up three bytes, so substr(3) leaves
    // only the tree lines, each ending in "\r\n".
    const std::string text = DirTreePlainText({result.tree, "H"});
    return text.substr(3);
  }

  // Each test's files live below this folder; the fixture tree is at m_root inside it.
  test::TempFolder m_temp;
  fs::path m_root;
  std::shared_ptr<HookedReader> m_reader;
};

// The expected lines and counts come from the fixture header; stopped stays false because scan()
// never sets its stop flag.
TEST_F(DirTreeScanTest, RecursiveTreeListsFoldersFirstWithoutRegardToCase) {
  const TDirTreeScanResult result = scan(recursive());
  EXPECT_EQ(linesOf(result), dirtreetest::kFixtureLines);
  EXPECT_EQ(result.folders, dirtreetest::kFixtureFolders);
  EXPECT_EQ(result.files, dirtreetest::kFixtureFiles);
  EXPECT_FALSE(result.stopped);
}

// Walks every node once in tree order; the depth argument is not needed here.
TEST_F(DirTreeScanTest, NodesKeepTheNameBytesAndTheirKind) {
  const TDirTreeScanResult result = scan(recursive());
  const TDirTree& tree = *result.tree;
  bool sawLatin1 = false;
  tree.forEachInTreeOrder([&](TDirTree::NodeId node, int) {
    // The raw name keeps the Latin-1 byte, while the display name shows it as the escape "\xE9",
    // so a name that is not UTF-8 keeps its bytes for file access and still shows as text.
    if (tree.rawName(node) == dirtreetest::kLatin1Name) {
      sawLatin1 = true;
      EXPECT_EQ(tree.displayName(node), "caf\\xE9.txt");
      EXPECT_FALSE(tree.isFolder(node));
    }
    if (tree.rawName(node) == "loop") {
      EXPECT_FALSE(tree.isFolder(node)) << "a link to a folder is a file, as the file list counts it";
      EXPECT_TRUE(tree.children(node).empty()) << "but never entered";
    }
  });
  EXPECT_TRUE(sawLatin1);
  // Rows and parents agree with the children lists.
  const auto top = tree.children(TDirTree::kRoot);
  for (std::size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(tree.row(top[i]), static_cast<int>(i));
    EXPECT_EQ(tree.parent(top[i]), TDirTree::kRoot);
  }
}

// The reader hook reports "locked" as unreadable (the next test clears deniedName to get a real
// denial instead), so this holds even when the test runs as root; only the first failing folder
// and its errno are kept.
TEST_F(DirTreeScanTest, UnreadableFolderIsListedSkippedAndCounted) {
  const TDirTreeScanResult result = scan(recursive());
  EXPECT_EQ(result.unreadableFolders, 1);
  EXPECT_EQ(result.firstUnreadableFolder, (m_root / "locked").string());
  EXPECT_EQ(result.firstUnreadableError, EACCES);
}

TEST_F(DirTreeScanTest, FolderWithoutReadPermissionIsSkipped) {
  // As root every folder can be read: the scan runs in a child process as "nobody".
  m_reader->deniedName.clear();
  // Temp and root are opened to everyone so an unprivileged child can walk them, and "locked" gets
  // no permissions at all, so only it fails.
  fs::permissions(m_temp.path(), fs::perms::all, fs::perm_options::replace);
  fs::permissions(m_root, fs::perms::all, fs::perm_options::replace);
  fs::permissions(m_root / "locked", fs::perms::none, fs::perm_options::replace);
  int pipeFds[2];
  // gtest assertions in a forked child cannot fail the parent's test, so the child sends its
  // numbers back through this pipe.
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    // setgid must come first: once setuid drops root, changing the group is refused. Exit code 2
    // marks a failed drop, so the parent's status check tells it apart from a wrong count.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(2);
    // Runs in the child's copy of the fixture, through the same scan() helper.
    const TDirTreeScanResult result = scan(recursive());
    // Four numbers joined by single spaces, e.g. "1 <EACCES> <folders> <files>", matching the
    // string the parent builds.
    const std::string report = std::to_string(result.unreadableFolders) + " " + std::to_string(result.firstUnreadableError) +
                               " " + std::to_string(result.folders) + " " + std::to_string(result.files);
    // _exit skips destructors and atexit handlers, so none of the parent's test state is torn down
    // in the child; exit code 3 marks a short write.
    const bool written = ::write(pipeFds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(written ? 0 : 3);
  }
  ::close(pipeFds[1]);
  // The buffer is zeroed and at most 63 bytes are read, so std::string(buffer) always finds a
  // terminator.
  char buffer[64] = {};
  const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer - 1);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The status is checked before the text, so a child that failed to drop privileges or to write
  // reports that, not a mismatched string.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_GT(got, 0);
  EXPECT_EQ(std::string(buffer), "1 " + std::to_string(EACCES) + " " + std::to_string(dirtreetest::kFixtureFolders) +
                                     " " + std::to_string(dirtreetest::kFixtureFiles));
  // Gives the owner access back, so the temp folder can be removed after the test.
  fs::permissions(m_root / "locked", fs::perms::owner_all, fs::perm_options::replace);
}

TEST_F(DirTreeScanTest, KindsHiddenAndOneLevel) {
  struct Case {
    const char* what;
    bool recursive;
    bool hidden;
    TDirTreeFilesFolders kinds;
    const char* lines;
  };
  // The files-only lines are in plain case-insensitive name order (A.txt2, alpha, b.txt, Beta,
  // ...), since folders are no longer put first there; "locked" has no children because it is not
  // read.
  const Case cases[] = {
      {"one level", false, false, dtFilesAndFolders,
       "+-alpha\r\n+-Beta\r\n+-locked\r\n+-A.txt2\r\n+-b.txt\r\n+-broken\r\n+-caf\\xE9.txt\r\n+-loop\r\n"
       "+-x<&\"'{}\\.txt\r\n"},
      {"folders only", true, false, dtFoldersOnly, "+-alpha\r\n+-Beta\r\n      +-Deep\r\n+-locked\r\n"},
      {"hidden entries", false, true, dtFoldersOnly, "+-.hiddendir\r\n+-alpha\r\n+-Beta\r\n+-locked\r\n"},
      // Folders are plain nodes then, counted as files, with their contents below them.
      {"files only", true, false, dtFilesOnly,
       "+-A.txt2\r\n+-alpha\r\n      +-a.TXT\r\n+-b.txt\r\n+-Beta\r\n      +-Deep\r\n            +-z.txt\r\n"
       "      +-inner.txt\r\n+-broken\r\n+-caf\\xE9.txt\r\n+-locked\r\n+-loop\r\n+-x<&\"'{}\\.txt\r\n"},
  };
  // Each case starts from default options, so the mask stays at its default in every case.
  for (const Case& c : cases) {
    TDirTreeScanOptions options;
    options.recursive = c.recursive;
    options.includeHidden = c.hidden;
    options.kinds = c.kinds;
    EXPECT_EQ(linesOf(scan(options)), c.lines) << c.what;
  }
}

// Six files pass: A.txt2, b.txt, caf\xE9.txt, the x<&... name, Beta/Deep/z.txt and Beta/inner.txt;
// alpha/a.TXT fails on case.
TEST_F(DirTreeScanTest, FilterSearchesTheExtension) {
  TDirTreeScanOptions options = recursive();
  options.mask = ".txt";
  TDirTreeScanResult result = scan(options);
  // .txt2 contains .txt; .TXT does not (case counts); folders are not filtered.
  EXPECT_EQ(linesOf(result), "+-alpha\r\n+-Beta\r\n      +-Deep\r\n            +-z.txt\r\n      +-inner.txt\r\n+-locked\r\n"
                             "+-A.txt2\r\n+-b.txt\r\n+-caf\\xE9.txt\r\n+-x<&\"'{}\\.txt\r\n");
  EXPECT_EQ(result.files, 6);

  // "*.txt" matches no name (see the match table below), and files-only hides folders, so nothing
  // at all is listed.
  options.mask = "*.txt";
  options.kinds = dtFilesOnly;
  EXPECT_EQ(linesOf(scan(options)), "");
}

// With folders not listed, the matching files of Beta and Beta/Deep rise to the top level and sort
// among the root's files by name.
TEST_F(DirTreeScanTest, FilesOnlyPutsTheFilesOfAnUnlistedFolderBelowItsParent) {
  TDirTreeScanOptions options = recursive();
  options.kinds = dtFilesOnly;
  options.mask = ".txt";
  EXPECT_EQ(linesOf(scan(options)), "+-A.txt2\r\n+-b.txt\r\n+-caf\\xE9.txt\r\n+-inner.txt\r\n+-x<&\"'{}\\.txt\r\n"
                                    "+-z.txt\r\n");
}

// From these pairs: "" and a mask without a dot fall back to "*.*", ".t" falls back while ".tx" is
// kept, and "*" and "*.txt" are kept as typed.
TEST(DirTreeMaskTest, MaskBoxTextAndMatches) {
  const std::pair<const char*, const char*> normalized[] = {
      {"", "*.*"}, {"*", "*"}, {"ab", "*.*"}, {".t", "*.*"}, {".tx", ".tx"}, {"\xC3\xA9\xC3\xA9", "*.*"}, {"*.txt", "*.txt"}};
  for (const auto& [text, mask] : normalized)
    EXPECT_EQ(NormalizeDirTreeMask(text), mask) << text;

  struct Match {
    const char* mask;
    const char* name;
    bool matches;
  };
  // A dotted mask is matched against the text after the name's last dot: "a.tar.gz" matches ".gz"
  // but not ".tar"; "txt" has no dot and does not match; case counts.
  const Match matches[] = {{"*.*", "noext", true},  {"*", "a.b", true},         {".txt", "a.txt", true},
                           {".txt", "a.txt2", true}, {".txt", "a.TXT", false},   {"*.txt", "a.txt", false},
                           {".txt", "txt", false},   {".gz", "a.tar.gz", true},  {".tar", "a.tar.gz", false}};
  for (const Match& m : matches)
    EXPECT_EQ(DirTreeMaskMatches(m.mask, m.name), m.matches) << m.mask << " " << m.name;
}

// The result is -1, 0 or 1; a folder comes before any file whatever the names, and names of the
// same kind compare without case, so "ABC" equals "abc".
TEST(FileTreeCompareTest, FoldersFirstThenNamesWithoutCase) {
  EXPECT_EQ(FileTreeCompare(true, "z", false, "a"), -1);
  EXPECT_EQ(FileTreeCompare(false, "a", true, "z"), 1);
  EXPECT_EQ(FileTreeCompare(false, "Beta", false, "alpha"), 1);
  EXPECT_EQ(FileTreeCompare(true, "ABC", true, "abc"), 0);
  // The collation key follows the same caseless order, putting "alpha" before "Beta" although 'B'
  // < 'a' in bytes.
  EXPECT_LT(CaselessCollationKey("alpha"), CaselessCollationKey("Beta"));
}

// Each pair is a raw name and its expected display text: valid UTF-8 stays, a stray byte becomes
// an escape, line breaks and tab get visible marks, and DEL, U+FFFE and C1 controls become U+FFFD.
TEST(DirTreeDisplayTextTest, OnlyWritableCharactersRemainOnOneLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain.txt", "plain.txt"},
      {"\xD0\x96.txt", "\xD0\x96.txt"},            // Cyrillic kept
      {"a\xFF" "b", "a\\xFF" "b"},                 // a stray byte, as its escape
      {"line\nbreak\r", "line\xC2\xB6" "break\xC2\xB6"}, // line breaks marked
      {"tab\tdel\x7F", "tab\xE2\x86\x92" "del\xEF\xBF\xBD"}, // the tab marked, DEL replaced
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD"},             // U+FFFE
      {"\xC2\x85", "\xEF\xBF\xBD"},                 // NEL, a C1 control
  };
  for (const auto& [raw, shown] : cases)
    EXPECT_EQ(DirTreeDisplayText(raw), shown);
}

// Builds a chain of `depth` folders "d" below `root` by handles (the path soon exceeds
// PATH_MAX), with a second folder "e" holding "e.txt" at `sideLevel`.
void MakeDeepChain(const fs::path& root, int depth, int sideLevel) {
  // Each level is made and opened relative to the previous folder's descriptor, so no path is ever
  // built, and the old descriptor is closed at once, keeping at most three open.
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < depth; ++level) {
    // At sideLevel the folder being filled sits at tree depth sideLevel - 1 (level 0 is the root
    // itself), so "e" is at depth sideLevel and "e.txt" at sideLevel + 1.
    if (level == sideLevel) {
      ASSERT_EQ(::mkdirat(fd, "e", 0755), 0);
      const int side = ::openat(fd, "e", O_RDONLY | O_DIRECTORY);
      const int file = ::openat(side, "e.txt", O_WRONLY | O_CREAT, 0644);
      ::close(file);
      ::close(side);
    }
    ASSERT_EQ(::mkdirat(fd, "d", 0755), 0) << level;
    const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
    ASSERT_GE(fd, 0);
  }
  ::close(fd);
}

// The count includes "." and "..", and the descriptor of this listing itself; callers only use
// differences, so these cancel out.
int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir) != nullptr)
      ++count;
    ::closedir(dir);
  }
  return count;
}

TEST(DirTreeDeepScanTest, ThousandsOfLevelsWithFewOpenFolders) {
  test::TempFolder temp;
  constexpr int kDepth = 3000;
  constexpr int kSideLevel = 10;
  MakeDeepChain(temp.path(), kDepth, kSideLevel);
  auto reader = std::make_shared<HookedReader>();
  reader->sortEntries = true; // "d" before "e": the side folder is reached on the way back up
  // Baseline before the scan, so descriptors held by gtest and the process are not counted.
  const int before = OpenDescriptors();
  int most = 0;
  // Sampled before every entry the scanner reads, so `most` is the peak number of extra
  // descriptors during the scan.
  reader->beforeEntry = [&](std::string_view) { most = std::max(most, OpenDescriptors() - before); };
  TDirTreeScanOptions options;
  options.folder = temp.path().string();
  options.recursive = true;
  std::atomic<bool> stop{false};
  const TDirTreeScanResult result = TDirTreeScanner(options, reader).run(stop);
  // 3000 "d" folders plus "e" give kDepth + 1; "e.txt" is the only file.
  EXPECT_EQ(result.folders, kDepth + 1);
  EXPECT_EQ(result.files, 1);
  EXPECT_EQ(result.unreadableFolders, 0);
  // A few descriptors of slack above the scanner's limit on open folders; what counts is that the
  // peak stays near that limit, not near 3000.
  EXPECT_LE(most, static_cast<int>(TDirTreeScanner::kOpenFolderLimit) + 4);
  // The side folder was reached after the scan came back from the bottom of the chain.
  int deepest = 0;
  bool sideFileAtItsPlace = false;
  // Top-level nodes have depth 0, so the last "d" is at kDepth - 1 = 2999.
  result.tree->forEachInTreeOrder([&](TDirTree::NodeId node, int depth) {
    deepest = std::max(deepest, depth);
    if (result.tree->rawName(node) == "e.txt")
      sideFileAtItsPlace = depth == kSideLevel + 1;
  });
  EXPECT_EQ(deepest, kDepth - 1);
  EXPECT_TRUE(sideFileAtItsPlace);
  // The text writer walks it without recursion either.
  EXPECT_GT(DirTreePlainText({result.tree, "x"}).size(), static_cast<std::size_t>(kDepth) * kDepth * 2);
  // std::filesystem::remove_all cannot take paths this long; rm works by handles.
  EXPECT_EQ(std::system(("rm -rf '" + temp.path().string() + "/d' '" + temp.path().string() + "/e'").c_str()), 0);
}

// The hook sets stop while the third entry is being read; that entry is not added, so the tree
// holds exactly the two nodes before it.
TEST_F(DirTreeScanTest, StopEndsTheScanWithTheTreeSoFar) {
  std::atomic<bool> stop{false};
  int seen = 0;
  m_reader->beforeEntry = [&](std::string_view) {
    if (++seen == 3)
      stop = true;
  };
  TDirTreeScanOptions options = recursive();
  // Set here directly because scan() would use its own stop flag, which this test could not reach.
  options.folder = m_root.string();
  options.includeHidden = true; // every entry seen becomes a node
  const TDirTreeScanResult result = TDirTreeScanner(options, m_reader).run(stop);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.tree->size(), 2u);
  EXPECT_EQ(result.folders + result.files, 2);
}

// The gate holds the worker at its first entry, so finished() is reliably false; stop is asked
// before the gate opens, so the worker sees it when it resumes, and take() waits for the result.
TEST_F(DirTreeScanTest, JobScansOnItsWorkerAndStopsWhenAsked) {
  test::Gate gate;
  m_reader->beforeEntry = [&](std::string_view) { gate.wait(); };
  TDirTreeScanOptions options = recursive();
  options.folder = m_root.string();
  TDirTreeScanJob job(options, m_reader);
  ASSERT_TRUE(gate.waitUntilReached());
  EXPECT_FALSE(job.finished());
  job.stop();
  gate.open();
  const TDirTreeScanResult result = job.take();
  EXPECT_TRUE(result.stopped);
  EXPECT_TRUE(job.finished());
}

// Only the chosen folder is resolved through its link; links found inside the tree are still not
// entered, so the lines and the single unreadable folder match the plain scan.
TEST_F(DirTreeScanTest, AFolderChosenThroughALinkShowsItsTargetsTree) {
  fs::create_directory_symlink(m_root, m_temp.path() / "linked");
  TDirTreeScanOptions options = recursive();
  options.folder = (m_temp.path() / "linked").string();
  std::atomic<bool> stop{false};
  const TDirTreeScanResult result = TDirTreeScanner(options, m_reader).run(stop);
  EXPECT_EQ(linesOf(result), dirtreetest::kFixtureLines);
  EXPECT_EQ(result.unreadableFolders, 1) << "only the locked folder";
}

// The reader serves "loop" as its own parent, so entering it would repeat forever; the scanner
// lists it, does not enter it, and reports ELOOP. sortEntries fixes "loop" before "plain".
TEST_F(DirTreeScanTest, AFolderServedAsItsOwnChildIsListedOnceNotEntered) {
  const fs::path root = m_temp.path() / "looping";
  fs::create_directories(root / "loop");
  fs::create_directories(root / "plain");
  test::writeFile(root / "plain" / "a.txt", "a");
  m_reader->selfChildName = "loop";
  m_reader->sortEntries = true;
  TDirTreeScanOptions options = recursive();
  options.folder = root.string();
  std::atomic<bool> stop{false};
  const TDirTreeScanResult result = TDirTreeScanner(options, m_reader).run(stop);
  EXPECT_EQ(linesOf(result), "+-loop\r\n+-plain\r\n      +-a.txt\r\n");
  EXPECT_EQ(result.unreadableFolders, 1);
  EXPECT_EQ(result.firstUnreadableFolder, (root / "loop").string());
  EXPECT_EQ(result.firstUnreadableError, ELOOP);
}

// A missing chosen folder gives no nodes at all and counts as the one unreadable folder, with
// ENOENT.
TEST_F(DirTreeScanTest, MissingFolderGivesAnEmptyTreeAndOneUnreadable) {
  TDirTreeScanOptions options;
  options.folder = (m_root / "none").string();
  std::atomic<bool> stop{false};
  const TDirTreeScanResult result = TDirTreeScanner(options, m_reader).run(stop);
  EXPECT_TRUE(result.tree->empty());
  EXPECT_EQ(result.unreadableFolders, 1);
  EXPECT_EQ(result.firstUnreadableError, ENOENT);
}

// A share that stops answering: each call of the scan that hangs is given up, the folder it
// was for is reported as not read, and nothing waits for the thread left in it.
class DirTreeHungScanTest : public DirTreeScanTest {
protected:
  // Hung calls are counted per Place, built here from the fixture's device number, so
  // hungAt(m_place) counts the calls left hanging on this tree's device.
  void SetUp() override {
    DirTreeScanTest::SetUp();
    m_reader->sortEntries = true;
    struct stat info {};
    ASSERT_EQ(::stat(m_root.c_str(), &info), 0);
    m_place = {static_cast<std::uint64_t>(info.st_dev), {}};
  }
  // Opening the gate lets every hung call return; polling until the count is zero keeps one test's
  // leftover calls from counting against the next.
  void TearDown() override {
    // The calls left behind return and go, touching nothing of the scans.
    m_reader->hang.open();
    EXPECT_TRUE(test::pollUntil([&] { return m_hungCalls->hungAt(m_place) == 0; }));
  }
  // stopGrace defaults to zero, so a stop gives up on a hung call at once unless a test asks for
  // more.
  TDirTreeScanJob::Config config(std::chrono::nanoseconds limit, std::chrono::nanoseconds stopGrace = {}) const {
    TDirTreeScanJob::Config config;
    config.hungCallLimit = limit;
    config.stopGrace = stopGrace;
    config.hungCalls = m_hungCalls;
    return config;
  }
  // Long enough that no healthy call of the fixture lasts it on a loaded machine; the hung
  // ones wait at a gate that opens only at the end.
  static constexpr std::chrono::seconds kHung{1};
  TDirTreeScanOptions rootScan() const {
    TDirTreeScanOptions options = recursive();
    options.folder = m_root.string();
    return options;
  }

  // Shared by every job in a test, so calls left behind by one job still count when a later job
  // scans the same device.
  std::shared_ptr<THungCalls> m_hungCalls = std::make_shared<THungCalls>();
  THungCalls::Place m_place;
};

// Case one counts Beta and locked; case two counts Beta plus the folders left unread once the
// device stopped answering, for 4.
TEST_F(DirTreeHungScanTest, AHungCallCostsItsFolderWhichIsReportedNotRead) {
  const struct {
    const char* what;
    std::string folder;
    std::string entry;
    std::string lines;
    int unreadable;
  } cases[] = {
      // Only that folder: the scan goes on beside it.
      {"a folder that does not answer when opened", "Beta", "",
       "+-alpha\r\n      +-a.TXT\r\n+-Beta\r\n+-locked\r\n", 2},
      // What was read before the hang stays; the device answers no more in this scan, so
      // its other folders are not read either, and each is counted.
      {"a lookup that hangs part-way through a folder", "", "inner.txt",
       "+-alpha\r\n+-Beta\r\n      +-Deep\r\n+-locked\r\n", 4},
  };
  // The root's file lines, which come after all folder lines because folders sort first; the root
  // is read before any hang, so every case keeps them.
  const std::string files = dirtreetest::kFixtureLines.substr(dirtreetest::kFixtureLines.find("+-A.txt2"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_reader->hangingFolder = c.folder;
    m_reader->hangingEntry = c.entry;
    // A new job per case; take() blocks until the scan has given up on the hung call and finished.
    TDirTreeScanJob job(rootScan(), m_reader, config(kHung));
    const TDirTreeScanResult result = job.take();
    EXPECT_EQ(linesOf(result), c.lines + files);
    EXPECT_EQ(result.unreadableFolders, c.unreadable);
    EXPECT_EQ(result.firstUnreadableFolder, (m_root / "Beta").string());
    EXPECT_EQ(result.firstUnreadableError, ETIMEDOUT) << "not known, never empty";
    EXPECT_FALSE(result.stopped);
  }
}

// The first job gets an hour's limit and grace and is destroyed while its call hangs; leaving its
// scope must not block, or the test would never reach the second job.
TEST_F(DirTreeHungScanTest, AStopOrTheJobsEndNeverWaitsForAHungCall) {
  m_reader->hangingFolder = "Beta";
  const auto forEver = std::chrono::hours(1);
  {
    TDirTreeScanJob abandoned(rootScan(), m_reader, config(forEver, forEver));
    ASSERT_TRUE(m_reader->hang.waitUntilReached());
  }
  TDirTreeScanJob job(rootScan(), m_reader, config(forEver));
  // Two hangs means both jobs are stuck in the reader, the abandoned one's call included.
  ASSERT_TRUE(test::pollUntil([&] { return m_reader->hangs == 2; }));
  job.stop();
  const TDirTreeScanResult result = job.take();
  EXPECT_FALSE(m_reader->hang.isOpen());
  EXPECT_TRUE(result.stopped);
  // 17 bytes are "+-alpha\r\n" (9) and "+-Beta\r\n" (8).
  EXPECT_EQ(linesOf(result).substr(0, 17), "+-alpha\r\n+-Beta\r\n") << "the tree so far";
  EXPECT_EQ(result.firstUnreadableError, ETIMEDOUT);
}

TEST_F(DirTreeHungScanTest, CallsLeftBehindAreBoundedPerDevice) {
  // A bound of one hung call per device, replacing the fixture's default before any job is made.
  m_hungCalls = std::make_shared<THungCalls>(1);
  m_reader->hangingFolder = "Beta";
  // The first scan's hung call stays behind and fills the bound, so the second and third are
  // refused at their first call, on the root.
  for (int scan = 0; scan < 3; ++scan) {
    TDirTreeScanJob job(rootScan(), m_reader, config(kHung));
    const TDirTreeScanResult result = job.take();
    // Later scans are refused at once on that device, from its first call: not known.
    EXPECT_EQ(result.firstUnreadableFolder, scan == 0 ? (m_root / "Beta").string() : m_root.string());
    EXPECT_EQ(result.firstUnreadableError, ETIMEDOUT);
  }
  EXPECT_EQ(m_reader->hangs, 1) << "a device that holds its bound of hung calls is not asked again";
  EXPECT_EQ(m_hungCalls->hungAt(m_place), 1u);
}

} // namespace
} // namespace foliant
