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
  // Mounted at `mountAt` inside the test's folder (its name may make it a kind of its own).
  explicit HungShare(std::string mountAt = "disk") : m_mountAt(std::move(mountAt)) {
    fs::create_directories(source());
    fs::create_directories(mountPoint());
  }
  fs::path source() const { return m_temp.path() / "source"; }
  fs::path mountPoint() const { return m_temp.path() / m_mountAt; }
  fs::path folder() const { return m_temp.path(); }
  void write(const std::string& relative) const {
    fs::create_directories((source() / relative).parent_path());
    test::writeFile(source() / relative, "x");
  }
  // Runs the probe on the mounted disk: `listings` listings, then `healthy` if given.
  ProbeOutput probe(int listings = 1, const std::string& healthy = {}) const {
    std::vector<std::string> arguments = {mountPoint().string(), std::to_string(listings)};
    if (!healthy.empty()) arguments.push_back(healthy);
    return run(arguments);
  }
  // Runs the probe with `arguments` on the mounted disk.
  ProbeOutput run(const std::vector<std::string>& arguments) const {
    const test::HostileFs disk{source(), mountPoint()};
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
  std::string m_mountAt;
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
// the folders listed in part with what they left out, and lists all the rest.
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
      EXPECT_EQ(out.value("listing 1 unanswered"),
                "1 " + std::to_string(c.hungLookUps) + " " + share.onDisk("hang-lookup")) << out.text;
    } else {
      expected.insert({"shelf/", "shelf/b.txt"});
      for (int n = 0; n < c.hungSubfolders; ++n) expected.insert("shelf/hang-readdir-" + std::to_string(n) + "/");
      const std::string unanswered = out.value("listing 1 unanswered");
      EXPECT_TRUE(unanswered.starts_with(std::to_string(c.hungSubfolders) + " 0 " + share.onDisk("shelf/hang-readdir-")))
          << out.text;
    }
    EXPECT_EQ(out.value("listing 1 unreadable"), "0 ") << out.text;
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

// A local folder that holds the mount point of a share whose server went away (a stat of the
// mount point never returns) and a link into it: every local entry is listed with its
// details, only the mount point is left out, and the listing says so.
TEST(HungShareListing, ALocalFolderHoldingADeadShareListsEveryLocalEntry) {
  ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
  HungShare share("local/hang-root-share");
  test::writeFile(share.source() / "a.txt", "x");
  const fs::path local = share.folder() / "local";
  std::set<std::string> expected = {"sub/", "sub/inner.txt", "to-share"};
  for (int i = 0; i < 200; ++i) {
    const std::string name = "file-" + std::to_string(i) + ".txt";
    test::writeFile(local / name, std::string(static_cast<std::size_t>(i * 37), 'x'));
    expected.insert(name);
  }
  test::writeFile(local / "sub/inner.txt", "y");
  fs::create_symlink(share.mountPoint() / "a.txt", local / "to-share");
  const ProbeOutput out = share.run({local.string()});
  ASSERT_EQ(out.exitCode, 0) << "the listing did not end\n" << out.text;
  EXPECT_EQ(out.entries, expected) << out.text;
  EXPECT_EQ(out.value("listing 1 listed"), std::to_string(expected.size()) + " cancelled 0") << out.text;
  EXPECT_EQ(out.value("listing 1 unanswered"), "1 1 " + local.string()) << out.text;
  EXPECT_EQ(out.value("listing 1 unreadable"), "0 ") << out.text;
}

// A share that dies part-way through a folder, in its reading (300 names of 1,000, then
// nothing) or in its lookups (300 answer, then none): the names given before are listed, the
// rest counted as left out, and a healthy sibling folder is listed fully.
TEST(HungShareListing, AFolderThatDiesPartWayListsWhatItGaveBefore) {
  ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
  HungShare share;
  share.write("healthy/a.txt");
  for (const char* folder : {"readdir-dies", "lookup-dies"})
    for (int i = 0; i < 1000; ++i) share.write(std::string(folder) + "/f" + std::to_string(i));
  const ProbeOutput out = share.probe();
  ASSERT_EQ(out.exitCode, 0) << "the listing did not end\n" << out.text;
  std::map<std::string, std::size_t> listed;
  for (const std::string& entry : out.entries) ++listed[entry.substr(0, entry.find('/') + 1)];
  // Each folder's own entry and what it listed.
  EXPECT_EQ(listed["readdir-dies/"], 1u + 300u) << out.text;
  EXPECT_EQ(listed["lookup-dies/"], 1u + 300u) << out.text;
  EXPECT_EQ(listed["healthy/"], 2u) << out.text;
  // The names the dying reading gave are listed as read; the lookups that did not answer
  // are the ones left out.
  EXPECT_TRUE(out.value("listing 1 unanswered").starts_with("2 700 ")) << out.text;
  EXPECT_EQ(out.value("listing 1 unreadable"), "0 ") << out.text;
  EXPECT_TRUE(out.value("listing 1 listed").ends_with(" cancelled 0")) << out.text;
}

// Listings of different folders on one dead share leave a bounded number of threads: their
// hung calls are counted at the share's device, whatever folder each listing began in.
TEST(HungShareListing, ListingsOfManyFoldersOfADeadShareLeaveBoundedThreads) {
  ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
  HungShare share("hang-root-share");
  constexpr int kFolders = 10;
  std::vector<std::string> arguments = {"--folders"};
  for (int i = 0; i < kFolders; ++i) {
    share.write("f" + std::to_string(i) + "/a.txt");
    arguments.push_back(share.onDisk("f" + std::to_string(i)));
  }
  const ProbeOutput out = share.run(arguments);
  ASSERT_EQ(out.exitCode, 0) << "a listing did not end\n" << out.text;
  const auto threads = [&](int listing) {
    return std::stoul(out.value("listing " + std::to_string(listing) + " threads"));
  };
  for (int listing = 1; listing <= kFolders; ++listing)
    EXPECT_LE(threads(listing), 1 + THungCalls::kDefaultBound) << out.text;
  EXPECT_EQ(threads(kFolders), threads(kFolders - 1)) << "threads still grow\n" << out.text;
}

// A local folder's link into a share whose folder hangs, listed below the link again and
// again (or asked for its subfolders, as the summary asks): the start folder's stuck lookups
// are counted at the share, up to its bound, never at the local disk holding the link's name;
// a local folder then lists fully and a question about it is answered.
TEST(HungShareListing, ListingsThroughALocalLinkIntoAStuckShareCostTheShareNotTheLocalDisk) {
  ASSERT_EQ(::geteuid(), 0u) << "mounting the file system needs root";
  for (const bool summary : {false, true}) {
    SCOPED_TRACE(summary ? "the summary's subfolders" : "the listing");
    HungShare share;
    share.write("hung-until-back/sub/a.txt");
    const fs::path local = share.folder() / "local";
    fs::create_directories(local);
    fs::create_directory_symlink(share.mountPoint() / "hung-until-back", local / "link");
    test::writeFile(local / "healthy" / "a.bin", std::string(4097, 'z'));
    test::writeFile(local / "healthy" / "inner" / "b.bin", std::string(1, 'z'));
    constexpr int kListings = 10;
    const std::string through = (local / "link" / "sub").string();
    const ProbeOutput out = share.run({summary ? "--through-summary" : "--through", through, std::to_string(kListings),
                                       share.mountPoint().string(), (local / "healthy").string()});
    ASSERT_EQ(out.exitCode, 0) << "a listing did not end\n" << out.text;
    EXPECT_EQ(out.value("hung"), "share 8, local 0") << out.text;
    EXPECT_EQ(out.value("healthy question"), "known") << out.text;
    if (summary) {
      EXPECT_EQ(out.value("asked"), std::to_string(kListings) + " not known") << out.text;
      EXPECT_EQ(out.value("healthy subfolders"), "inner") << out.text;
      continue;
    }
    for (int listing : {1, kListings})
      EXPECT_EQ(out.value("listing " + std::to_string(listing) + " unreadable"), "1 " + through) << out.text;
    EXPECT_EQ(out.value("healthy listed"), "3 cancelled 0") << out.text;
    EXPECT_EQ(out.value("healthy unreadable"), "0 ") << out.text;
  }
}

} // namespace
} // namespace foliant
