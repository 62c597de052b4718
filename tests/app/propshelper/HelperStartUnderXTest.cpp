// The program's command-line run with every column ticked when the property helper exits at
// its start (as when a library it needs is missing) or never says it is ready: the values are
// read in the program, the Save dialog comes at once, and the user is told once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/props/samples/SampleFiles.h"
#include "tests/app/outputs/EveryColumnSettings.h"
#include "tests/support/ProgramUnderX.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestFolders.h"

using namespace foliant;
namespace fs = std::filesystem;

namespace {

int occurrences(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(HelperStartUnderX, AHelperThatCannotStartLeavesEveryValueToTheProgramAndIsSaidOnce) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/tools/with-xvfb.sh --wm";
  FOLIANT_REQUIRE_TOOLS("xdotool");
  const struct {
    const char* name;
    const char* script;  // the stand-in helper
  } cases[] = {
      {"exits at its start", "exit 127"},
      {"never says it is ready", "exec sleep 600"},
  };
  constexpr int kSongs = 12, kPhotos = 12;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder temp;
    test::ScopedEnvironment env;
    test::useHomeBelow(env, temp.path());
    env.unset("DBUS_SESSION_BUS_ADDRESS");
    const fs::path log = temp / "messages.txt";
    env.set("FOLIANT_MESSAGE_LOG", log.string());
    // The program alone in its folder, so that the helper is the stand-in the variable names.
    const fs::path installed = temp / "bin/foliantpro";
    fs::create_directories(installed.parent_path());
    fs::copy_file(FOLIANT_BINARY_DIR "/foliantpro", installed);
    env.set("FOLIANT_PROPERTY_MODULE", FOLIANT_BINARY_DIR "/foliantpro-props.so");
    const fs::path helper = temp / "helper";
    test::writeFile(helper, std::string("#!/bin/sh\n") + c.script + "\n");
    ::chmod(helper.c_str(), 0755);
    env.set("FOLIANT_PROPERTY_HELPER", helper.string());
    const fs::path folder = temp / "media";
    fs::create_directories(folder);
    for (int i = 0; i < kSongs; ++i) samples::writeMp3((folder / ("song" + std::to_string(i) + ".mp3")).string(), "Tune", 20);
    for (int i = 0; i < kPhotos; ++i) {
      samples::writeJpeg((folder / ("photo" + std::to_string(i) + ".jpg")).string(), 40, 30, {{"Exif.Image.Model", "EOS 5"}});
    }
    test::writeFile(temp / "home/.config/FoliantPro/FoliantPro.xml",
                    "<?xml version=\"1.0\"?><Configuration><Form1>" + test::everyColumnTicked() +
                        "</Form1></Configuration>");

    test::SpawnedProgram program;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(program.start(installed.string(), {"/y", folder.string()}, temp / "stderr.txt"));
    const std::string dialog = test::waitForWindow("^Save As$");
    ASSERT_FALSE(dialog.empty()) << test::readFile(temp / "stderr.txt");
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    RecordProperty(std::string("SaveDialogAfterSeconds, ") + c.name, std::to_string(waited.count()));
    const fs::path saved = temp / "list.csv";
    test::acceptFileDialogWith(dialog, saved);
    EXPECT_EQ(program.waitForExit(), 0) << test::readFile(temp / "stderr.txt");
    const std::string list = test::readFile(saved);
    EXPECT_EQ(occurrences(list, "Tune"), kSongs) << list;
    EXPECT_EQ(occurrences(list, "EOS 5"), kPhotos) << list;
    const std::string messages = test::readFile(log);
    EXPECT_EQ(occurrences(messages, "property helper"), 1) << messages;
    EXPECT_EQ(occurrences(messages, "notice: "), 1) << messages;
  }
}

} // namespace
