// The usage and the version come on the console without a display: no window, no Qt
// platform, exit status 0. A wrong argument without a display ends with the usage and 2, a
// run that needs the window without one (or with one that cannot be opened) with a message
// and 1, never in Qt's abort.
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <string>

using namespace foliant;

namespace {

// `environment` (NAME=VALUE ...) is set after the display's variables are removed.
test::CommandResult runWithoutDisplay(const std::string& arguments, const std::string& environment = "") {
  return test::runCommandCapturing("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + environment +
                                   " " FOLIANT_BINARY_DIR "/foliantpro " + arguments + " </dev/null");
}

TEST(Console, HelpPrintsTheUsageAndEndsWithoutADisplay) {
  for (const char* help : {"--help", "-h", "'/?'", "--help /y /tmp"}) {
    const test::CommandResult run = runWithoutDisplay(help);
    EXPECT_EQ(run.exitCode, 0) << help << ": " << run.err;
    EXPECT_EQ(run.out.rfind("Usage: foliantpro [/y | /n] FOLDER\n", 0), 0u) << help << ": " << run.out;
    for (const char* named : {"/y FOLDER", "/n FOLDER", "--version"})
      EXPECT_NE(run.out.find(named), std::string::npos) << help << " names " << named;
    EXPECT_EQ(run.err, "") << help;
  }
}

TEST(Console, VersionPrintsNameAndVersion) {
  const test::CommandResult run = runWithoutDisplay("--version");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "FoliantPro 2.1\n");
  EXPECT_EQ(run.err, "");
}

TEST(Console, AWrongArgumentWithoutADisplayEndsWithTheUsageAndStatusTwo) {
  const struct {
    const char* arguments;
    const char* named;
  } cases[] = {
      {"--bogus", "Unknown switch \"--bogus\"."},
      {"/y", "The switch \"/y\" needs a folder after it."},
      {"/y /no/such/folder", "The folder \"/no/such/folder\" does not exist."},
  };
  for (const auto& c : cases) {
    const test::CommandResult run = runWithoutDisplay(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.err, std::string("foliantpro: ") + c.named +
                           "\nUsage: foliantpro [/y | /n] FOLDER\nTry 'foliantpro --help' for more.\n")
        << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
}

TEST(Console, ARunThatNeedsTheWindowWithoutADisplayEndsWithAMessageAndStatusOne) {
  const test::TempFolder temp;
  const std::string folder = test::shellQuoted(temp.path().string());
  const struct {
    std::string arguments;
    const char* environment;
    const char* said;
  } cases[] = {
      {"", "", "no display to open the window on"},
      {"/y " + folder, "", "no display to open the window on"},
      {"/y " + folder + " extra", "", "no display to open the window on"},
      // Named but not there: what the platform plugin says is passed on.
      {"/y " + folder, "QT_QPA_PLATFORM=xcb DISPLAY=:9999", "the window cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments + " " + c.environment);
    const test::CommandResult run = runWithoutDisplay(c.arguments, c.environment);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(std::string("foliantpro: ") + c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

} // namespace
