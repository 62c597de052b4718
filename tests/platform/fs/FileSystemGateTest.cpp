// The gate's questions and the folder sizes over the misbehaving file system of
// tests/tools/hostile-fs, in a program of its own (fs_gate_probe) inside its mount namespace:
// a share whose calls hang costs its own questions only, and is asked again once it answers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/HostileFs.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

namespace foliant {
namespace {

namespace fs = std::filesystem;

// fs_gate_probe with `arguments`, inside the share's mount namespace.
test::CommandResult runProbe(const test::HostileFs& share, const std::vector<std::string>& arguments) {
  std::string command = test::shellQuoted(test::HostileFs::launcher());
  for (const std::string& argument : share.arguments(FOLIANT_BINARY_DIR "/tests/platform/fs/fs_gate_probe", arguments))
    command += " " + test::shellQuoted(argument);
  return test::runCommandCapturing(command);
}

// The probe's lines, each without the time it took.
std::vector<std::string> linesWithoutTimes(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) lines.push_back(line.substr(0, line.rfind(" in ")));
  return lines;
}

// Ten questions about a stuck share, then one about the local disk; eight hung folders to
// size, then four local ones (sizes off the block size); then the share comes back.
TEST(FileSystemGate, AStuckShareCostsOnlyItsOwnQuestionsAndIsAskedAgainWhenItAnswers) {
  ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
  test::TempFolder temp;
  const fs::path source = temp.path() / "source";
  const fs::path disk = temp.path() / "disk";
  fs::create_directories(disk);
  test::writeFile(source / "hung-until-back" / "a.txt", "x");
  for (int i = 0; i < 8; ++i) test::writeFile(source / "dead" / ("hung-until-back-" + std::to_string(i)) / "a.txt", "x");
  const std::vector<std::pair<std::string, std::size_t>> local = {{"a", 1}, {"b", 4095}, {"c", 4097}, {"d", 0}};
  for (const auto& [name, bytes] : local) test::writeFile(temp.path() / "local" / name / "f.bin", std::string(bytes, 'z'));
  test::writeFile(temp.path() / "plain.txt", "plain");

  const test::HostileFs share{source, disk};
  const test::CommandResult run = runProbe(share, {(disk / "hung-until-back" / "a.txt").string(),
                                                   (temp.path() / "plain.txt").string(), (disk / "dead").string(),
                                                   (temp.path() / "local").string()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::vector<std::string> lines = linesWithoutTimes(run.out);
  // The stuck share's questions: not known, the last two given up unasked once its device
  // holds the bound of eight; the local file is still known at once.
  EXPECT_EQ(lines, (std::vector<std::string>{"stuck: 10 not known, 2 unasked", "healthy: file", "sizes: 4 of 4",
                                             "size a: 1", "size b: 4095", "size c: 4097", "size d: 0",
                                             "stuck again: known"}))
      << run.out;
}

// Nine links in a local folder into a folder of a share that hangs: the folder tree reads
// the folder again and again. Each stuck lookup is counted at the share, which is asked up to
// its bound of eight and no more, and the local disk keeps answering; so is a folder opened,
// or a question asked, through one of the links.
TEST(FileSystemGate, LinksIntoAStuckShareCostTheShareNotTheFolderHoldingThem) {
  ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
  test::TempFolder temp;
  const fs::path source = temp.path() / "source";
  const fs::path disk = temp.path() / "disk";
  fs::create_directories(disk);
  for (int i = 0; i < 9; ++i) test::writeFile(source / "hung-until-back" / ("sub-" + std::to_string(i)) / "a.txt", "x");
  fs::create_directories(temp.path() / "links");
  for (int i = 0; i < 9; ++i)
    fs::create_directory_symlink(disk / "hung-until-back" / ("sub-" + std::to_string(i)),
                                 temp.path() / "links" / ("to-share-" + std::to_string(i)));
  test::writeFile(temp.path() / "local" / "inner" / "f.bin", std::string(4097, 'z'));

  const test::HostileFs share{source, disk};
  const test::CommandResult run =
      runProbe(share, {"--links", (temp.path() / "links").string(), disk.string(), (temp.path() / "local").string(),
                       (temp.path() / "local" / "inner" / "f.bin").string()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::vector<std::string> lines = linesWithoutTimes(run.out);
  // Every reading is known (the links that did not answer left out); the share holds its
  // bound of hung calls and no more, the local disk none.
  EXPECT_EQ(lines, (std::vector<std::string>{"links: 10 known, 0 found",
                                             "through a link: folder not known, question not known",
                                             "hung: share 8, local 0",
                                             "healthy folder: inner", "healthy file: file", "share again: 0 hung"}))
      << run.out;
}

// Questions about files under a local link into a share that hangs (/local/link/sub-I/a.txt):
// each is counted at the share where the link leads, not at the local disk holding the path's
// name; so are a chain of two links and a relative link, and a loop of links answers its error.
// The folder sizes of a listing through the link are counted at the share as well.
TEST(FileSystemGate, PathsThroughALinkIntoAStuckShareCostTheShareNotTheLocalDisk) {
  ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
  test::TempFolder temp;
  const fs::path source = temp.path() / "source";
  const fs::path disk = temp.path() / "disk";
  const fs::path local = temp.path() / "local";
  fs::create_directories(disk);
  for (int i = 0; i < 9; ++i) test::writeFile(source / "hung-until-back" / ("sub-" + std::to_string(i)) / "a.txt", "x");
  fs::create_directories(local);
  fs::create_directory_symlink(disk / "hung-until-back", local / "link");
  fs::create_directory_symlink("link", local / "chain");
  fs::create_directory_symlink("../disk/./hung-until-back", local / "relative");
  fs::create_directory_symlink("loop-b", local / "loop-a");
  fs::create_directory_symlink("loop-a", local / "loop-b");
  test::writeFile(temp.path() / "healthy" / "inner" / "f.bin", std::string(4097, 'z'));

  const test::HostileFs share{source, disk};
  const test::CommandResult run =
      runProbe(share, {"--through", local.string(), disk.string(), (temp.path() / "healthy").string(),
                       (temp.path() / "healthy" / "inner" / "f.bin").string()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // Eight given up at the share's bound, the ninth unasked; the local disk answers.
  EXPECT_EQ(linesWithoutTimes(run.out),
            (std::vector<std::string>{"through link: 9 not known, 1 unasked", "hung: share 8, local 0",
                                      "healthy folder: inner", "healthy file: file", "chain: not known, unasked",
                                      "relative: not known, unasked", "loop: ELOOP", "hung again: share 8, local 0",
                                      "sizes: 1 of 1", "size inner: 4097", "sizes hung: share 8, local 0",
                                      "chain again: file", "relative again: file"}))
      << run.out;
}

} // namespace
} // namespace foliant
