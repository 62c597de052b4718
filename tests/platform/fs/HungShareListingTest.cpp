// The listing over the misbehaving file system of tests/tools/hostile-fs, in a program of its
// own (hung_share_probe) inside the file system's mount namespace: folders whose every lookup
// or whose subfolders' reading hangs, however many calls hang; a folder that is its own child;
// and listing a hung folder again and again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/THungCalls.h"
#include "tests/support/HostileFs.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

namespace foliant {
namespace {

namespace fs = std::filesystem;

// What the probe printed: its lines by their label ("listing 1 unreadable", ...), and the
// entries of the first listing.
struct ProbeOutput {
  int exitCode = -1;
  std::string text;
  std::map<std::string, std::string> values;  // "listing 1 unreadable" -> "1 /path"
  std::set<std::string> entries;
  [[nodiscard]] std::string value(const std::string& label) const {
    const auto found = values.find(label);
    return found == values.end() ? "(not printed)" : found->second;
  }
};

class HungShare {
public:
  HungShare() {
    fs::create_directories(source());
    fs::create_directories(mountPoint());
  }
  fs::path source() const { return m_temp.path() / "source"; }
  fs::path mountPoint() const { return m_temp.path() / "disk"; }
  void write(const std::string& relative) const {
    fs::create_directories((source() / relative).parent_path());
    test::writeFile(source() / relative, "x");
  }
  // Runs the probe on the mounted disk: `listings` listings, then `healthy` if given.
  ProbeOutput probe(int listings = 1, const std::string& healthy = {}) const {
    const test::HostileFs disk{source(), mountPoint()};
    std::vector<std::string> arguments = {mountPoint().string(), std::to_string(listings)};
    if (!healthy.empty()) arguments.push_back(healthy);
    std::string command = test::shellQuoted(test::HostileFs::launcher());
    for (const std::string& argument : disk.arguments(FOLIANT_BINARY_DIR "/tests/platform/fs/hung_share_probe", arguments))
      command += " " + test::shellQuoted(argument);
    const test::CommandResult run = test::runCommandCapturing(command);
    ProbeOutput output;
    output.exitCode = run.exitCode;
    output.text = run.out + run.err;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("entry ")) {
        output.entries.insert(line.substr(6));
        continue;
      }
      const std::size_t colon = line.find(": ");
      if (colon != std::string::npos) output.values[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return output;
  }
  std::string onDisk(const std::string& relative) const { return (mountPoint() / relative).string(); }

private:
  test::TempFolder m_temp;
};

struct HungCase {
  std::string what;
  int hungLookUps = 0;    // files of hang-lookup/
  int hungSubfolders = 0;  // hang-readdir-N/ folders in shelf/
};

void fill(const HungShare& share, const HungCase& c) {
  share.write("plain.txt");
  share.write("rest/a.txt");
  for (int i = 0; i < c.hungLookUps; ++i) share.write("hang-lookup/f" + std::to_string(i) + ".txt");
  if (c.hungSubfolders > 0) share.write("shelf/b.txt");
  for (int i = 0; i < c.hungSubfolders; ++i) share.write("shelf/hang-readdir-" + std::to_string(i) + "/a.txt");
}

// However many calls of one folder hang, the listing ends (each within its give-up), names
// the hung folders as unreadable and lists all the rest.
TEST(HungShareListing, EndsWhateverTheNumberOfHungCallsAndListsTheRest) {
  ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
  std::vector<HungCase> cases;
  for (int n : {2, 4, 5, 8, 50}) cases.push_back({std::to_string(n) + " hung lookups", n, 0});
  for (int n : {4, 5, 8}) cases.push_back({std::to_string(n) + " hung subfolders", 0, n});
  // Each case on a disk of its own, side by side: a hung case costs seconds.
  std::vector<std::unique_ptr<HungShare>> shares;
  std::vector<std::future<ProbeOutput>> runs;
  for (const HungCase& c : cases) {
    shares.push_back(std::make_unique<HungShare>());
    fill(*shares.back(), c);
    runs.push_back(std::async(std::launch::async, [share = shares.back().get()] { return share->probe(); }));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const HungCase& c = cases[i];
    const HungShare& share = *shares[i];
    SCOPED_TRACE(c.what);
    const ProbeOutput out = runs[i].get();
    ASSERT_EQ(out.exitCode, 0) << "the listing did not end\n" << out.text;
    EXPECT_TRUE(out.value("listing 1 listed").ends_with(" cancelled 0")) << out.text;
    std::set<std::string> expected = {"plain.txt", "rest/", "rest/a.txt"};
    if (c.hungLookUps > 0) {
      expected.insert("hang-lookup/");
      EXPECT_EQ(out.value("listing 1 unreadable"), "1 " + share.onDisk("hang-lookup")) << out.text;
    } else {
      expected.insert({"shelf/", "shelf/b.txt"});
      for (int n = 0; n < c.hungSubfolders; ++n) expected.insert("shelf/hang-readdir-" + std::to_string(n) + "/");
      const std::string unreadable = out.value("listing 1 unreadable");
      EXPECT_TRUE(unreadable.starts_with(std::to_string(c.hungSubfolders) + " " + share.onDisk("shelf/hang-readdir-")))
          << out.text;
    }
    EXPECT_EQ(out.entries, expected) << out.text;
    EXPECT_EQ(out.value("listing 1 partly unreadable"), "0 ") << out.text;
  }
}

// A folder that holds itself under its own name (one device and inode at every level) is
// listed once, not entered, and the listing says so.
TEST(HungShareListing, AFolderThatIsItsOwnChildIsListedOnceAndReported) {
  ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
  HungShare share;
  share.write("self-child/a.txt");
  share.write("plain.txt");
  const ProbeOutput out = share.probe();
  ASSERT_EQ(out.exitCode, 0) << out.text;
  EXPECT_EQ(out.entries, (std::set<std::string>{"plain.txt", "self-child/", "self-child/a.txt", "self-child/self-child/"}))
      << out.text;
  EXPECT_EQ(out.value("listing 1 looped"),
            "1 " + share.onDisk("self-child/self-child") + " " + share.onDisk("self-child"));
  EXPECT_EQ(out.value("listing 1 unreadable"), "0 ");
}

// Listing a hung folder again and again leaves a bounded number of threads (and their
// descriptors) in its hung calls: once its device holds the bound, it is not asked again and
// the listings end at once. A folder of another device is then still listed fully.
TEST(HungShareListing, ListingsOfAHungDeviceLeaveBoundedThreadsAndAHealthyDeviceListsFully) {
  ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
  HungShare share;
  fill(share, {"50 hung lookups", 50, 0});
  constexpr int kListings = 6;
  const ProbeOutput out = share.probe(kListings, share.source().string());
  ASSERT_EQ(out.exitCode, 0) << "a listing did not end\n" << out.text;
  const auto counts = [&](int listing) {
    std::istringstream line(out.value("listing " + std::to_string(listing) + " threads"));
    std::size_t threads = 0, descriptors = 0;
    line >> threads >> descriptors;
    return std::pair{threads, descriptors};
  };
  // The main thread, the calls left behind up to the bound, and those that began before it
  // was reached (a listing's workers).
  const std::size_t most = 1 + THungCalls::kDefaultBound + 4;
  for (int listing = 1; listing <= kListings; ++listing) {
    SCOPED_TRACE("listing " + std::to_string(listing));
    EXPECT_LE(counts(listing).first, most) << out.text;
    EXPECT_TRUE(out.value("listing " + std::to_string(listing) + " listed").ends_with(" cancelled 0")) << out.text;
  }
  EXPECT_EQ(counts(kListings), counts(kListings - 1)) << "threads or descriptors still grow\n" << out.text;
  EXPECT_EQ(out.value("healthy listed"), "54 cancelled 0") << out.text;
  EXPECT_EQ(out.value("healthy unreadable"), "0 ") << out.text;
  EXPECT_EQ(out.value("healthy partly unreadable"), "0 ") << out.text;
}

} // namespace
} // namespace foliant
