// The usage and the version come on the console without a display: no window, no Qt
// platform, exit status 0. A wrong argument without a display ends with the usage and 2.
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <string>

using namespace foliant;

namespace {

test::CommandResult runWithoutDisplay(const std::string& arguments) {
  return test::runCommandCapturing("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " FOLIANT_BINARY_DIR
                                   "/foliantpro " + arguments + " </dev/null");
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

} // namespace
