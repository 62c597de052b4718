// A listing completes with the same rows when threads cannot be started: the search, its
// delivery, the sort and the folder sizes do with the threads they got, or on the window's
// thread. The probe runs with a preloaded pthread_create that refuses threads after N.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/fs/FsFixtures.h"
#include "tests/support/TestProcess.h"

namespace foliant {
namespace {

test::CommandResult listWithThreadsAllowed(const std::string& tree, std::optional<int> allowed) {
  const std::string binary = std::string(FOLIANT_BINARY_DIR) + "/tests/app/listing/";
  std::string command = "env";
  if (allowed) {
    // The sanitizers' runtime asks to come first among preloaded libraries; the shim only
    // passes the threads it allows on to it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    command += " LD_PRELOAD=" + test::shellQuoted(binary + "libthread_refusal_shim.so") +
               " FOLIANT_THREADS_ALLOWED=" + std::to_string(*allowed) + " ASAN_OPTIONS=" +
               test::shellQuoted(std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0");
  }
  return test::runCommandCapturing(command + " " + test::shellQuoted(binary + "listing_probe") + " " +
                                   test::shellQuoted(tree));
}

// The probe's lines in the list's order: rows of equal names too come in the same order
// however the search's threads happened to find them.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ThreadRefusal, AListingCompletesWithTheSameRowsWhenThreadsCannotBeStarted) {
  test::TempDir dir;
  const std::string tree = dir.path() + "/tree";
  test::makeOddTree(tree, 40'000);
  const test::CommandResult all = listWithThreadsAllowed(tree, std::nullopt);
  ASSERT_EQ(all.exitCode, 0) << all.err;
  const std::vector<std::string> rows = lines(all.out);
  ASSERT_GT(rows.size(), 40'000u);
  // None at all; the folder sizes' pool in part or whole; some of the search's workers; all
  // of them but the delivery; all but the sort's.
  for (const int allowed : {0, 1, 2, 4, 6, 7}) {
    const test::CommandResult refused = listWithThreadsAllowed(tree, allowed);
    EXPECT_EQ(refused.exitCode, 0) << allowed << ": " << refused.err;
    EXPECT_TRUE(lines(refused.out) == rows) << allowed << " threads allowed: the rows differ";
    EXPECT_EQ(refused.err.find("threads refused: 0\n"), std::string::npos) << allowed << ": " << refused.err;
    EXPECT_NE(refused.err.find("threads refused: "), std::string::npos) << allowed << ": " << refused.err;
  }
}

} // namespace
} // namespace foliant
