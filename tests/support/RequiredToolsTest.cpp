// A test that needs an outside tool fails, naming the Debian package, when the tool is out
// of reach (and passes when it is there): the probe program's tests run with Debian's xlrd
// shadowed on PYTHONPATH or with unrtf's folder off PATH.

#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using foliant::test::runCommandCapturing;
using foliant::test::shellQuoted;

namespace {

struct ProbeCase {
  const char* probe;
  const char* environment; // NAME=VALUE set for the probe; @ stands for a scratch folder
  bool passes;
  const char* message; // in the failure's text
};

class RequiredToolsTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(RequiredToolsTest, ATestThatNeedsAMissingToolFailsNamingItsPackage) {
  const ProbeCase& c = GetParam();
  const foliant::test::TempFolder scratch("required-tools");
  // A package xlrd that cannot be imported, found before Debian's own.
  fs::create_directories(scratch.path() / "xlrd");
  std::ofstream(scratch.path() / "xlrd" / "__init__.py") << "raise ImportError('hidden by the test')\n";

  std::string environment = c.environment;
  if (const std::size_t at = environment.find('@'); at != std::string::npos)
    environment.replace(at, 1, scratch.path().string());
  const auto run = runCommandCapturing("env " + shellQuoted(environment) + " " + shellQuoted(FOLIANT_REQUIRED_TOOLS_PROBE) +
                                       " --gtest_filter=RequiredToolsProbe." + c.probe);
  if (c.passes) {
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  } else {
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("[  FAILED  ] RequiredToolsProbe."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Probes, RequiredToolsTest,
    ::testing::Values(
        ProbeCase{"NeedsXlrd", "PYTHONPATH=", true, ""},
        ProbeCase{"NeedsXlrd", "PYTHONPATH=@", false,
                  "Debian package python3-xlrd is needed: " FOLIANT_SYSTEM_PYTHON " cannot import xlrd (ImportError: "
                  "hidden by the test)"},
        ProbeCase{"NeedsUnrtf", "PYTHONPATH=", true, ""},
        ProbeCase{"NeedsUnrtf", "PATH=@", false, "Debian package unrtf is needed: no program unrtf on PATH"},
        ProbeCase{"NeedsAPackageTheSetUpDoesNotInstall", "PYTHONPATH=", false,
                  "Debian package python3-notlisted is needed: it is not listed in tools/packages.txt"}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) {
      std::string name = std::string(info.param.probe) + (info.param.passes ? "_Present" : "_Missing");
      return name + std::to_string(info.index);
    });

} // namespace
