// The program's command-line run with every column ticked over a file system that misbehaves
// as hung network shares and downloads in progress do: files whose reads never return, crawl
// at a byte a second, never end from a size of 0, or grow while read. Each costs at most its
// deadline in a helper process: the Save dialog comes, the list holds every entry, and the
// program ends by itself. (It waited for ever before.)
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/props/samples/SampleFiles.h"
#include "tests/app/outputs/EveryColumnSettings.h"
#include "tests/support/HostileFs.h"
#include "tests/support/ProgramUnderX.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestFolders.h"

using namespace foliant;
namespace fs = std::filesystem;

namespace {

TEST(HostileFilesUnderX, EveryColumnOfFilesThatBlockCrawlOrNeverEndIsSavedAndTheRunEnds) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/tools/with-xvfb.sh --wm";
  FOLIANT_REQUIRE_TOOLS("xdotool");
  test::TempFolder temp;
  test::ScopedEnvironment env;
  test::useHomeBelow(env, temp.path());
  env.unset("DBUS_SESSION_BUS_ADDRESS");
  env.set("FOLIANT_MESSAGE_LOG", (temp / "messages.txt").string());
  test::HostileFs hostile{temp / "source", temp / "mount"};
  fs::create_directories(hostile.source);
  fs::create_directories(hostile.mountPoint);
  const auto at = [&](const char* name) { return (hostile.source / name).string(); };
  const std::function<void(const std::string&)> song = [](const std::string& p) { samples::writeMp3(p, "Song", 200); };
  const std::function<void(const std::string&)> paper = [](const std::string& p) {
    samples::writePdf(p, 2, {{"Title", "Paper"}});
  };
  const std::function<void(const std::string&)> photo = [](const std::string& p) {
    samples::writeJpeg(p, 40, 30, {{"Exif.Image.Model", "EOS 5"}});
  };
  const std::function<void(const std::string&)> letter = [](const std::string& p) {
    samples::writeOoxmlWithEntries(p, "Letter", 3);
  };
  // At most one file per reading thread, so that one deadline covers them all.
  const std::pair<const char*, std::function<void(const std::string&)>> files[] = {
      {"block.mp3", song},     {"block.docx", letter}, {"crawl.pdf", paper},  {"crawl.jpg", photo},
      {"endless.jpg", photo},  {"endless.pdf", paper}, {"grow.mp3", song},    {"plain.mp3", song},
  };
  for (const auto& [name, write] : files) write(at(name));
  test::writeFile(temp / "home/.config/FoliantPro/FoliantPro.xml",
                  "<?xml version=\"1.0\"?><Configuration><Form1>" + test::everyColumnTicked() +
                      "</Form1></Configuration>");

  test::SpawnedProgram program;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(program.start(test::HostileFs::launcher(),
                            hostile.arguments(FOLIANT_BINARY_DIR "/foliantpro", {"/y", hostile.mountPoint.string()}),
                            temp / "stderr.txt"));
  const std::string dialog = test::waitForWindow("^Save As$");
  ASSERT_FALSE(dialog.empty()) << test::readFile(temp / "stderr.txt");
  // Before, no dialog came at all; the bound leaves room for a busy machine.
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited.count(), 30.0);
  RecordProperty("SaveDialogAfterSeconds", std::to_string(waited.count()));
  const fs::path saved = temp / "list.csv";
  test::acceptFileDialogWith(dialog, saved);
  EXPECT_EQ(program.waitForExit(), 0) << test::readFile(temp / "stderr.txt");
  const std::string list = test::readFile(saved);
  for (const auto& [name, write] : files) EXPECT_NE(list.find(name), std::string::npos) << name << " in\n" << list;
  EXPECT_NE(list.find("Song"), std::string::npos) << "the plain file's values are read";
}

} // namespace
