// Saves into a share whose writes stop answering (tests/tools/hostile-fs), each given up by
// its stop, in a probe program of their own: what the saves left behind stays within the
// bound per disk (threads, descriptors, the bytes they were writing), a later save there is
// refused with a clear reason, another disk saves as before, and once the share answers the
// hung calls return and a save there succeeds.
#include "platform/os/FileCallThread.h"
#include "tests/support/HostileFs.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace foliant {
namespace {

namespace fs = std::filesystem;

TEST(HungShareSaves, TwelveSavesGivenUpLeaveNoMoreThanTheBoundBehind) {
  const test::TempFolder temp;
  test::ScopedEnvironment env;
  test::useHomeBelow(env, temp.path());
  const fs::path source = temp.path() / "source";
  const fs::path disk = temp.path() / "disk";
  fs::create_directories(source / "hang-write");
  fs::create_directories(disk);
  fs::create_directories(temp.path() / "healthy");
  std::string output;
  const auto values = test::HostileFs{source, disk}.runProbe(
      FOLIANT_BINARY_DIR "/tests/platform/os/hung_save_probe",
      {(disk / "hang-write").string(), (temp.path() / "healthy").string()}, output);
  ASSERT_EQ(values.count("answering"), 1u) << output;
  const auto number = [&](const std::string& label) { return std::atol(values.at(label).c_str()); };
  const long bound = kLeftBehindPerDisk;
  EXPECT_EQ(number("stopped"), bound) << output;
  EXPECT_EQ(number("refused"), 12 - bound) << output;
  EXPECT_NE(values.at("refusal").find("has not answered"), std::string::npos) << output;
  EXPECT_LE(number("threads after"), number("threads before") + bound) << output;
  EXPECT_LE(number("fds after"), number("fds before") + bound) << output;
  // Each save held three megabytes before; the blocks' pages go at the give-up. The
  // sanitizer's own bookkeeping of twelve saves' threads (stacks kept for checks,
  // freed memory held back) takes about ten megabytes more.
  const long allowedKb = test::UnderAddressSanitizer() ? 16384 : 2048;
  EXPECT_LT(number("resident-kb after") - number("resident-kb before"), allowedKb) << output;
  EXPECT_EQ(values.at("healthy"), "saved") << output;
  EXPECT_EQ(test::readFile(temp.path() / "healthy/list.csv").size(), 3u * (1u << 20) + 17) << output;

  EXPECT_EQ(values.at("answering"), "saved") << output;
  EXPECT_LE(number("threads answered"), number("threads before")) << output;
  EXPECT_LE(number("fds answered"), number("fds before")) << output;
  EXPECT_EQ(test::readFile(source / "hang-write/list.csv").size(), 3u * (1u << 20) + 17);
  for (const auto& entry : fs::directory_iterator(source / "hang-write"))
    EXPECT_EQ(entry.path().filename(), "list.csv") << "left behind";
}

} // namespace
} // namespace foliant
