#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <functional>
#include <fstream>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <map>
#include <condition_variable>
#include <mutex>
#include <algorithm>
#include <iterator>
#include <set>
#include <string_view>
#include <thread>

#include "platform/fs/FileNameText.h"
#include "platform/fs/TFileSearch.h"
#include "platform/fs/TListingResult.h"
#include "platform/fs/TPosixFolderReader.h"
#include "tests/platform/fs/FailingLookUpReader.h"
#include "tests/platform/fs/FsFixtures.h"
#include "tests/platform/fs/HeldFolderReader.h"
#include "tests/platform/fs/HungLookUpReader.h"

namespace foliant {
namespace {

struct Listing {
  std::set<std::string> paths;  // relative to the start folder; folders end with "/"
  std::map<std::string, TFileStat> stats;  // by path
  TSearchSummary summary;
  std::uint64_t batches = 0;
};

Listing runSearch(TSearchOptions options, TFileSearch::Config config = {}) {
  test::CollectingConsumer consumer;
  std::string root = options.folder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  {
    TFileSearch search(consumer, std::move(config));
    search.start(std::move(options));
    EXPECT_TRUE(consumer.waitForEnds(1));
  }
  TListingResult result;
  Listing listing;
  for (const auto& [generation, batch] : consumer.batches) {
    result.append(batch);
    ++listing.batches;
  }
  for (std::uint32_t i = 0; i < result.size(); ++i) {
    const std::string path = result.fullPath(i).substr(root.size() + 1);
    listing.paths.insert(path);
    listing.stats[path] = result.entry(i).stat;
  }
  listing.summary = consumer.ends.at(0).second;
  return listing;
}

// A recursive listing of `folder`.
Listing listRecursively(const std::string& folder, TFileSearch::Config config = {}) {
  TSearchOptions options;
  options.folder = folder;
  options.recursive = true;
  return runSearch(std::move(options), std::move(config));
}

// Fails the opening of every folder with the given name, as a folder without read
// permission does for a user other than root.
class DenyingReader : public IFolderReader {
public:
  explicit DenyingReader(std::string deniedName) : m_denied(std::move(deniedName)) {}
  std::unique_ptr<TOpenFolder> openFolder(const TOpenFolder* parent, const char* name, int& error) override {
    if (parent != nullptr && m_denied == name) {
      error = EACCES;
      return nullptr;
    }
    return m_real.openFolder(parent, name, error);
  }
  int readFolder(TOpenFolder& folder, const std::function<bool(std::string_view, unsigned char)>& visit) override {
    return m_real.readFolder(folder, visit);
  }
  int statEntry(const TOpenFolder& folder, const char* name, TFileStat& stat) override {
    return m_real.statEntry(folder, name, stat);
  }

private:
  std::string m_denied;
  TPosixFolderReader m_real;
};

std::int64_t ns(std::time_t t) { return static_cast<std::int64_t>(t) * 1'000'000'000; }

struct FilterCase {
  const char* label;
  std::function<void(TSearchOptions&)> set;
  std::set<std::string> expected;
};

TEST(FileSearch, FiltersOfTheSmallFixture) {
  test::TempDir dir;
  test::makeSmallFixture(dir.path());
  const std::int64_t jan10 = ns(test::localTime(2020, 1, 10, 0));
  const std::int64_t jan20 = ns(test::localTime(2020, 1, 20, 0));
  const std::vector<FilterCase> cases = {
      {"all, one level", [](TSearchOptions&) {}, {"a.txt", "b.txt", "c.log", "sub/"}},
      {"all, recursive", [](TSearchOptions& o) { o.recursive = true; },
       {"a.txt", "b.txt", "c.log", "sub/", "sub/d.txt"}},
      {"hidden", [](TSearchOptions& o) { o.includeHidden = true; }, {"a.txt", "b.txt", "c.log", ".h.txt", "sub/"}},
      {"*.txt recursive: folders only by their own name, recursion regardless",
       [](TSearchOptions& o) { o.filter = "*.txt"; o.recursive = true; }, {"a.txt", "b.txt", "sub/d.txt"}},
      {"two masks with blanks", [](TSearchOptions& o) { o.filter = " *.log ; a* "; }, {"a.txt", "c.log"}},
      {"a name mask sees names, not the folders above",
       [](TSearchOptions& o) { o.filter = "su*;d*"; o.recursive = true; }, {"sub/", "sub/d.txt"}},
      {"a path mask sees the folders", [](TSearchOptions& o) { o.filter = "*/sub/*"; o.recursive = true; },
       {"sub/d.txt"}},
      {"mask without wildcard matches inside", [](TSearchOptions& o) { o.filter = "c.lo"; }, {"c.log"}},
      {"case-blind mask", [](TSearchOptions& o) { o.filter = "*.TXT"; }, {"a.txt", "b.txt"}},
      {"? is one character", [](TSearchOptions& o) { o.filter = "*/?.txt"; }, {"a.txt", "b.txt"}},
      {"files only", [](TSearchOptions& o) { o.kinds = TFileKindChoice::FilesOnly; }, {"a.txt", "b.txt", "c.log"}},
      {"folders only", [](TSearchOptions& o) { o.kinds = TFileKindChoice::FoldersOnly; }, {"sub/"}},
      {"at least 5000 bytes drops folders", [](TSearchOptions& o) { o.minFileSize = 5000; o.recursive = true; },
       {"b.txt", "sub/d.txt"}},
      {"at most 1000 bytes keeps folders (size 0)", [](TSearchOptions& o) { o.maxFileSize = 1000; },
       {"a.txt", "c.log", "sub/"}},
      {"modified window ends at the maximum's midnight",
       [&](TSearchOptions& o) { o.modified = {jan10, jan20}; o.recursive = true; }, {"a.txt", "sub/", "sub/d.txt"}},
      {"accessed window", [&](TSearchOptions& o) {
         o.accessed = {ns(test::localTime(2019, 1, 10, 0)), ns(test::localTime(2019, 1, 20, 0))};
       }, {"a.txt", "sub/"}},
      {"open-ended window", [&](TSearchOptions& o) { o.modified.minNs = jan20; }, {"b.txt", "c.log"}},
  };
  for (const FilterCase& c : cases) {
    test::stampSmallFixture(dir.path());
    TSearchOptions options;
    options.folder = dir.path();
    c.set(options);
    EXPECT_EQ(runSearch(options).paths, c.expected) << c.label;
  }
}

TEST(FileSearch, RecursiveListingEqualsAWalkOfTheOddTree) {
  test::TempDir dir;
  const std::string root = dir.path() + "/tree";
  test::makeOddTree(root, 2000);
  for (const bool hidden : {false, true}) {
    TSearchOptions options;
    options.folder = root + "/";  // a trailing slash changes nothing
    options.recursive = true;
    options.includeHidden = hidden;
    const Listing listing = runSearch(options);
    EXPECT_EQ(listing.paths, test::walkTree(root, hidden)) << "hidden " << hidden;
    EXPECT_FALSE(listing.summary.cancelled);
    EXPECT_EQ(listing.summary.unreadableFolders, 0u) << "root reads the mode-0 folder";
    // Links are entries, never folders: the loop ends and the broken link is listed.
    EXPECT_TRUE(listing.paths.count("odd/loop-link"));
    EXPECT_TRUE(listing.paths.count("odd/broken-link"));
    EXPECT_FALSE(listing.paths.count("odd/loop-link/"));
    for (const char* odd : {"odd/with space.txt", "odd/tab\tname.txt", "odd/new\nline.txt",
                            "odd/=1+1", "odd/back\\slash", "odd/trailing space ", "odd/emoji 🎉.png",
                            "odd/latin1-\xe9t\xe9.txt", "odd/huge-sparse.bin", "odd/locked/secret.txt"}) {
      EXPECT_TRUE(listing.paths.count(odd)) << odd;
    }
    EXPECT_EQ(listing.paths.count("odd/.hidden"), hidden ? 1u : 0u);
  }
}

// A folder of more entries than one thread looks up alone: its lookups are shared among the
// workers, and the listing is the same as one worker's, in the same order.
TEST(FileSearch, AFolderOfManyEntriesListsTheSameWhenItsLookupsAreShared) {
  test::TempDir dir;
  const std::string root = dir.path() + "/many";
  std::filesystem::create_directories(root + "/sub");
  std::ofstream(root + "/sub/inner.txt") << "x";
  for (int i = 0; i < 30'000; ++i) {
    const std::string name = (i % 7 == 0 ? "." : "") + std::to_string(i) + (i % 2 ? ".txt" : ".log");
    std::ofstream(root + "/" + name) << std::string(static_cast<std::size_t>(i % 50), 'x');
  }
  const auto withWorkers = [](unsigned workers) {
    TFileSearch::Config config;
    config.workers = workers;
    return config;
  };
  const auto ordered = [&](TSearchOptions options, unsigned workers) {
    test::CollectingConsumer consumer;
    {
      TFileSearch search(consumer, withWorkers(workers));
      search.start(std::move(options));
      EXPECT_TRUE(consumer.waitForEnds(1));
    }
    TListingResult result;
    for (const auto& [generation, batch] : consumer.batches) result.append(batch);
    std::vector<std::string> paths;
    for (std::uint32_t i = 0; i < result.size(); ++i) paths.push_back(result.fullPath(i));
    return paths;
  };
  struct Case {
    const char* label;
    std::function<void(TSearchOptions&)> set;
  };
  const Case cases[] = {
      {"all, recursive", [](TSearchOptions& o) { o.recursive = true; }},
      {"hidden, recursive", [](TSearchOptions& o) { o.recursive = true; o.includeHidden = true; }},
      {"a mask and a size", [](TSearchOptions& o) { o.filter = "*.txt"; o.minFileSize = 20; }},
  };
  for (const Case& c : cases) {
    TSearchOptions options;
    options.folder = root;
    c.set(options);
    const std::vector<std::string> shared = ordered(options, 4);
    EXPECT_EQ(shared, ordered(options, 1)) << c.label;
    EXPECT_GT(shared.size(), 5'000u) << c.label;
  }
  TSearchOptions all;
  all.folder = root;
  all.recursive = true;
  all.includeHidden = true;
  EXPECT_EQ(runSearch(all, withWorkers(4)).paths, test::walkTree(root, true));
}

TEST(FileSearch, AStartFolderReachedThroughALinkListsItsTargetAndLinksInsideStayEntries) {
  test::TempDir dir;
  const std::string root = dir.path() + "/tree";
  test::makeOddTree(root, 200);
  const std::string link = dir.path() + "/linked";
  ASSERT_EQ(symlink("tree", link.c_str()), 0);
  for (const bool recursive : {false, true}) {
    TSearchOptions options;
    options.folder = link;
    options.recursive = recursive;
    const Listing listing = runSearch(options);
    EXPECT_EQ(listing.summary.unreadableFolders, 0u) << listing.summary.firstUnreadableFolder;
    std::set<std::string> expected = test::walkTree(root, false);
    if (!recursive) std::erase_if(expected, [](const std::string& p) { return p.find('/') < p.size() - 1; });
    EXPECT_EQ(listing.paths, expected) << "recursive " << recursive;
  }
  // The loop link inside is an entry: the tree is listed once, not again below it.
  TSearchOptions options;
  options.folder = link + "/odd/loop-link";
  options.recursive = true;
  EXPECT_EQ(runSearch(options).paths, test::walkTree(root + "/odd", false)) << "a chosen link is followed once";
}

TEST(FileSearch, UnreadableFolderIsSkippedCountedAndNamed) {
  test::TempDir dir;
  const std::string root = dir.path() + "/tree";
  test::makeOddTree(root, 50);
  TSearchOptions options;
  options.folder = root;
  options.recursive = true;
  TFileSearch::Config config;
  config.reader = std::make_shared<DenyingReader>("locked");
  const Listing listing = runSearch(options, config);
  EXPECT_EQ(listing.summary.unreadableFolders, 1u);
  EXPECT_EQ(listing.summary.firstUnreadableFolder, root + "/odd/locked");
  EXPECT_EQ(listing.summary.firstUnreadableError, EACCES);
  EXPECT_TRUE(listing.paths.count("odd/locked/")) << "the folder itself is still an entry";
  EXPECT_FALSE(listing.paths.count("odd/locked/secret.txt"));
  std::set<std::string> expected = test::walkTree(root, false);
  expected.erase("odd/locked/secret.txt");
  EXPECT_EQ(listing.paths, expected) << "the listing goes on past the unreadable folder";
}

TEST(FileSearch, EntriesThatCannotBeLookedUpAreListedByNameAndTheirFolderReported) {
  test::TempDir dir;
  const std::string root = dir.path() + "/tree";
  mkdir(root.c_str(), 0755);
  test::makeSmallFixture(root);
  ASSERT_EQ(symlink("a.txt", (root + "/link").c_str()), 0);
  std::ofstream(root + "/sub/e.txt") << "e";
  const std::set<std::string> failing = {"b.txt", "sub", "link"};
  struct Case {
    int error;
    std::set<std::string> expected;
  };
  const std::set<std::string> everything = {"a.txt", "b.txt", "c.log", "link", "sub/", "sub/d.txt", "sub/e.txt"};
  const Case cases[] = {
      {EACCES, everything},
      {EIO, everything},
      {ELOOP, everything},
      {ENOENT, {"a.txt", "c.log"}},  // gone meanwhile: nothing to list, nothing to report
  };
  for (const Case& c : cases) {
    TSearchOptions options;
    options.folder = root;
    options.recursive = true;
    TFileSearch::Config config;
    config.reader = std::make_shared<test::FailingLookUpReader>(failing, c.error);
    const Listing listing = runSearch(options, config);
    const std::string label = std::strerror(c.error);
    EXPECT_EQ(listing.paths, c.expected) << label;
    EXPECT_EQ(listing.summary.unreadableFolders, 0u) << label;
    if (c.error == ENOENT) {
      EXPECT_EQ(listing.summary.partlyUnreadableFolders, 0u);
      continue;
    }
    EXPECT_EQ(listing.summary.partlyUnreadableFolders, 1u) << label;
    EXPECT_EQ(listing.summary.firstPartlyUnreadableFolder, root) << label;
    EXPECT_EQ(listing.summary.firstPartlyUnreadableError, c.error) << label;
    // Nothing is made up for them: no size, times, owner or mode; the kind as the folder
    // told it (the folder is still entered).
    for (const char* name : {"b.txt", "sub/", "link"}) {
      const TFileStat& stat = listing.stats.at(name);
      EXPECT_FALSE(stat.hasDetails()) << name;
      EXPECT_EQ(stat.size + stat.modifiedNs() + stat.accessedNs() + stat.createdNs() + stat.mode + stat.uid, 0) << name;
    }
    EXPECT_TRUE(listing.stats.at("sub/").isFolder());
    EXPECT_TRUE(listing.stats.at("link").isSymlink());
    EXPECT_TRUE(listing.stats.at("a.txt").hasDetails());
    EXPECT_EQ(listing.stats.at("a.txt").size, 100);
  }
  // Filters that need details leave them listed; the kind filter still applies.
  TSearchOptions options;
  options.folder = root;
  options.minFileSize = 10'000;  // more than any file here holds
  options.kinds = TFileKindChoice::FilesOnly;
  TFileSearch::Config config;
  config.reader = std::make_shared<test::FailingLookUpReader>(failing, EACCES);
  const Listing filtered = runSearch(options, config);
  EXPECT_EQ(filtered.paths, (std::set<std::string>{"b.txt", "link"}))
      << filtered.summary.unreadableFolders << " " << filtered.summary.firstUnreadableFolder << " "
      << filtered.summary.entriesListed;
}

// Run as another user than root, as the user who meets them: a folder without read
// permission is skipped; one with read but without search permission ("chmod 744", seen by
// others) gives its names, whose lookups fail, and its subfolder cannot be entered.
TEST(FileSearch, UnreadableFoldersWithoutPrivileges) {
  test::TempDir dir;
  const std::string odd = dir.path() + "/odd-tree";
  test::makeOddTree(odd, 50);
  const std::string plain = dir.path() + "/plain";
  mkdir(plain.c_str(), 0755);
  mkdir((plain + "/searchless").c_str(), 0755);
  mkdir((plain + "/searchless/inner").c_str(), 0755);
  for (const char* name : {"/searchless/one.txt", "/searchless/two.txt", "/searchless/inner/deep.txt", "/seen.txt"})
    std::ofstream(plain + name) << "x";
  chmod((plain + "/searchless").c_str(), 0744);
  const auto probe = [](const std::string& root) {
    const std::string helper = std::string(FOLIANT_BINARY_DIR) + "/tests/platform/fs/fs_search_probe";
    const std::string command =
        (getuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "") + helper + " '" + root + "'";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (pipe == nullptr) return std::string();
    char line[4096] = {};
    std::string output;
    while (fgets(line, sizeof line, pipe) != nullptr) output += line;
    EXPECT_EQ(pclose(pipe), 0) << output;
    return output;
  };
  EXPECT_EQ(probe(odd), "unreadable 1 " + odd + "/odd/locked\npartly unreadable 0 \n");
  EXPECT_EQ(probe(plain), "unreadable 1 " + plain + "/searchless/inner\n"
                          "partly unreadable 1 " + plain + "/searchless\n"
                          "without details searchless/inner/\n"
                          "without details searchless/one.txt\n"
                          "without details searchless/two.txt\n");
}

TEST(FileSearch, ANewStartEndsTheRunningSearchFirst) {
  test::TempDir dir;
  const std::string root = dir.path() + "/tree";
  test::makeOddTree(root, 2000);
  test::CollectingConsumer consumer;
  TFileSearch search(consumer);
  TSearchOptions options;
  options.folder = root;
  options.recursive = true;
  const std::uint64_t first = search.start(options);
  const std::uint64_t second = search.start(options);  // stops the first
  EXPECT_EQ(second, first + 1);
  ASSERT_TRUE(consumer.waitForEnds(2));
  EXPECT_EQ(consumer.ends[0].first, first);
  EXPECT_EQ(consumer.ends[1].first, second);
  EXPECT_FALSE(consumer.ends[1].second.cancelled);
  search.stop();  // after the end: nothing more arrives
  EXPECT_EQ(consumer.ends.size(), 2u);
}

TEST(FileSearch, BatchesComeWhileTheSearchRunsAtMostOncePerInterval) {
  test::TempDir dir;
  const std::string root = dir.path() + "/tree";
  test::makeOddTree(root, 300);
  // The search is held at one folder: what it found before comes in a batch of its own
  // meanwhile, not only at the end.
  auto reader = std::make_shared<test::HeldFolderReader>("odd");
  test::CollectingConsumer consumer;
  TFileSearch::Config config;
  config.batchInterval = std::chrono::milliseconds(100);
  config.reader = reader;
  TFileSearch search(consumer, config);
  TSearchOptions options;
  options.folder = root;
  options.recursive = true;
  const auto started = std::chrono::steady_clock::now();
  const std::uint64_t generation = search.start(options);
  ASSERT_TRUE(reader->waitUntilHeld());
  ASSERT_TRUE(consumer.waitForBatches(1));
  EXPECT_TRUE(search.running());
  reader->release();
  ASSERT_TRUE(consumer.waitForEnds(1));
  EXPECT_FALSE(consumer.ends[0].second.cancelled);
  ASSERT_GE(consumer.batches.size(), 2u) << "the held folder's entries come after its release";
  // However slow the machine, no batch but the last (the end's) follows the previous one
  // (or the start) sooner than the interval.
  auto previous = started;
  for (std::size_t i = 0; i + 1 < consumer.batches.size(); ++i) {
    EXPECT_EQ(consumer.batches[i].first, generation);
    EXPECT_GE(consumer.batchTimes[i] - previous, config.batchInterval) << "batch " << i;
    previous = consumer.batchTimes[i];
  }
  TListingResult result;
  for (const auto& [batchGeneration, batch] : consumer.batches) result.append(batch);
  EXPECT_EQ(result.size(), test::walkTree(root, false).size());
}

TEST(FileSearch, StopEndsASearchThatWouldNotEndByItself) {
  test::TempDir dir;
  test::makeSmallFixture(dir.path());
  // The start folder is held until the search is stopped.
  const std::string start = dir.path() + "/sub";
  auto reader = std::make_shared<test::HeldFolderReader>("sub");
  test::CollectingConsumer consumer;
  TFileSearch::Config config;
  config.reader = reader;
  TFileSearch search(consumer, config);
  TSearchOptions options;
  options.folder = start;
  options.recursive = true;
  search.start(options);
  ASSERT_TRUE(reader->waitUntilHeld());
  EXPECT_TRUE(search.running());
  search.stop();
  ASSERT_EQ(consumer.ends.size(), 1u) << "the end arrives before stop() returns";
  EXPECT_TRUE(consumer.ends[0].second.cancelled);
  EXPECT_EQ(consumer.ends[0].second.entriesListed, 0u);
  EXPECT_FALSE(search.running());
}

// Lookups that wait until another lookup runs beside them (a slow network share seen from
// the listing): they meet only when idle workers take part in one folder's lookups.
class MeetingLookUpReader : public TPosixFolderReader {
public:
  int statEntry(const TOpenFolder& folder, const char* name, TFileStat& stat) override {
    {
      std::unique_lock lock(m_mutex);
      m_maxInFlight = std::max(m_maxInFlight, ++m_inFlight);
      m_cv.notify_all();
      // One wait at most: a search that never meets fails the test once, not per entry.
      if (!m_cv.wait_for(lock, test::kEventGuard, [&] { return m_maxInFlight >= 2 || m_gaveUp; })) m_gaveUp = true;
    }
    const int error = TPosixFolderReader::statEntry(folder, name, stat);
    std::lock_guard lock(m_mutex);
    --m_inFlight;
    return error;
  }
  [[nodiscard]] int maxInFlight() {
    std::lock_guard lock(m_mutex);
    return m_maxInFlight;
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  int m_inFlight = 0;
  int m_maxInFlight = 0;
  bool m_gaveUp = false;
};

TEST(FileSearch, LookupsOfOneSmallFolderRunSideBySide) {
  test::TempDir dir;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) test::writeBytes(dir.path() + "/" + name, 10);
  auto reader = std::make_shared<MeetingLookUpReader>();
  TFileSearch::Config config;
  config.workers = 4;
  config.reader = reader;
  TSearchOptions options;
  options.folder = dir.path();
  EXPECT_EQ(runSearch(options, config).paths, test::walkTree(dir.path(), false));
  EXPECT_GE(reader->maxInFlight(), 2) << "the folder's lookups ran one after another";
}

// stop() (and so the window's close) returns although a thread is stuck: the end is told,
// the stuck thread is left behind and tells nothing more once it comes back, and it then
// ends by itself.
TEST(FileSearch, StopLeavesBehindAThreadStuckInTheFileSystem) {
  test::TempDir dir;
  test::makeSmallFixture(dir.path());
  auto reader = test::hungFolderReader("sub");
  {
    auto consumer = std::make_unique<test::CollectingConsumer>();
    TFileSearch::Config config;
    config.reader = reader;
    TFileSearch search(*consumer, config);
    TSearchOptions options;
    options.folder = dir.path();
    options.recursive = true;
    search.start(options);
    ASSERT_TRUE(reader->waitUntilHeld());
    search.stop();
    ASSERT_EQ(consumer->ends.size(), 1u) << "the end arrives before stop() returns";
    EXPECT_TRUE(consumer->ends[0].second.cancelled);
    EXPECT_FALSE(search.running());
  }  // the consumer is gone: the thread left behind must not tell it anything
  EXPECT_TRUE(test::releaseAndWaitForTheThreadsLeftBehind(std::move(reader))) << "the thread left behind did not end";
}

// A folder whose reading stops answering, at once or part-way (as a share that dies): the
// listing ends by itself with everything else and with the names the folder gave before it
// hung, looked up by another worker when the one reading it is stuck, and names the folder
// as listed in part.
TEST(FileSearch, AFolderWhoseReadingHangsKeepsTheNamesItGaveAndTheListingEnds) {
  for (const unsigned workers : {1u, 3u}) {
    for (const std::size_t namesFirst : {0u, 3u}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, " + std::to_string(namesFirst) + " names before the hang");
      test::TempDir dir;
      test::makeSmallFixture(dir.path());
      std::filesystem::create_directories(dir.path() + "/hung/inner");
      for (int i = 0; i < 7; ++i) test::writeBytes(dir.path() + "/hung/n" + std::to_string(i), 1 + 4093 * i);
      // The names the folder gives first, in its own order.
      std::set<std::string> given;
      for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "/hung")) {
        if (given.size() == namesFirst) break;
        given.insert("hung/" + entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
      }
      auto reader = test::hungFolderReader("hung", namesFirst);
      {
        TFileSearch::Config config;
        config.reader = reader;
        config.workers = workers;
        config.batchInterval = std::chrono::milliseconds(20);
        config.hungCallLimit = std::chrono::milliseconds(200);
        const Listing listing = listRecursively(dir.path(), config);
        std::set<std::string> expected = test::walkTree(dir.path(), false);
        std::erase_if(expected, [&](const std::string& path) {
          return path.starts_with("hung/") && path != "hung/" && !given.contains(path);
        });
        EXPECT_EQ(listing.paths, expected);
        EXPECT_FALSE(listing.summary.cancelled);
        EXPECT_EQ(listing.summary.unreadableFolders, 0u) << listing.summary.firstUnreadableFolder;
        EXPECT_EQ(listing.summary.unansweredFolders, 1u);
        EXPECT_EQ(listing.summary.firstUnansweredFolder, dir.path() + "/hung");
      }
      EXPECT_TRUE(test::releaseAndWaitForTheThreadsLeftBehind(std::move(reader))) << "the thread left behind did not end";
    }
  }
}

// A lookup that hangs costs its own entry: the folder is listed without it once nothing else
// is left, wherever it hangs (alone or among lookups shared with other threads), and the
// entry is counted as left out; slow lookups that return within the limit are listed, however
// many run one after another in a folder.
TEST(FileSearch, AHungLookupLeavesOutItsEntryOnlyAndSlowLookupsWithinTheLimitAreListed) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "among other lookups" : "alone");
    test::TempDir dir;
    test::makeSmallFixture(dir.path());
    std::filesystem::create_directories(dir.path() + "/stuck");
    test::writeBytes(dir.path() + "/stuck/hung.txt", 1);
    if (shared)
      for (const char* name : {"/stuck/a.txt", "/stuck/b.txt"}) test::writeBytes(dir.path() + name, 1);
    std::filesystem::create_directories(dir.path() + "/crawling");
    for (int i = 0; i < 12; ++i) test::writeBytes(dir.path() + "/crawling/slow-" + std::to_string(i), 1);
    auto reader = std::make_shared<test::HungLookUpReader>();
    {
      TFileSearch::Config config;
      config.reader = reader;
      config.workers = 2;
      // Twelve slow lookups on two threads take longer than the limit together, each far less.
      config.hungCallLimit = std::chrono::milliseconds(600);
      const Listing listing = listRecursively(dir.path(), config);
      std::set<std::string> expected = test::walkTree(dir.path(), false);
      expected.erase("stuck/hung.txt");
      EXPECT_EQ(listing.paths, expected);
      EXPECT_FALSE(listing.summary.cancelled);
      EXPECT_EQ(listing.summary.unreadableFolders, 0u) << listing.summary.firstUnreadableFolder;
      EXPECT_EQ(listing.summary.unansweredFolders, 1u);
      EXPECT_EQ(listing.summary.unansweredEntries, 1u);
      EXPECT_EQ(listing.summary.firstUnansweredFolder, dir.path() + "/stuck");
    }
    const std::weak_ptr<test::HungLookUpReader> heldByTheSearch = reader;
    reader->release();
    reader.reset();
    EXPECT_TRUE(test::pollUntil([&] { return heldByTheSearch.expired(); }, std::chrono::milliseconds(5)))
        << "the thread left behind did not end";
  }
}

// A folder of more entries than a worker claims at a time (the search's chunk of 2,048), one
// of whose lookups hangs part-way through a chunk: the rest of that chunk is looked up by
// the others, or by the worker that takes the folder over, and only the hung entry is left out.
TEST(FileSearch, AHungLookupInABigFolderLeavesOutThatEntryOnly) {
  constexpr std::size_t kChunk = 2048;
  test::TempDir dir;
  const std::string big = dir.path() + "/big";
  std::filesystem::create_directories(big);
  std::filesystem::create_directories(dir.path() + "/beside");
  test::writeBytes(dir.path() + "/beside/a.txt", 3);
  for (std::size_t i = 0; i < kChunk * 3 + 7; ++i) test::writeBytes(big + "/f" + std::to_string(i) + ".txt", i % 5);
  // The names in the folder's own order, in which the search claims their lookups.
  std::vector<std::string> order;
  for (const auto& entry : std::filesystem::directory_iterator(big)) order.push_back(entry.path().filename().string());
  ASSERT_EQ(order.size(), kChunk * 3 + 7);
  const std::set<std::string> all = test::walkTree(dir.path(), false);
  for (const unsigned workers : {1u, 3u}) {
    // In the middle of a whole chunk, and in the short last one.
    for (const std::size_t at : {kChunk + kChunk / 2 + 1, kChunk * 3 + 3}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, the lookup of entry " + std::to_string(at) + " hangs");
      auto reader = std::make_shared<test::HungLookUpReader>(order[at]);
      {
        TFileSearch::Config config;
        config.reader = reader;
        config.workers = workers;
        config.hungCallLimit = std::chrono::milliseconds(400);
        const Listing listing = listRecursively(dir.path(), config);
        std::set<std::string> expected = all;
        expected.erase("big/" + order[at]);
        std::vector<std::string> missing, extra;
        std::ranges::set_difference(expected, listing.paths, std::back_inserter(missing));
        std::ranges::set_difference(listing.paths, expected, std::back_inserter(extra));
        EXPECT_TRUE(missing.empty()) << missing.size() << " left out, first " << missing.front();
        EXPECT_TRUE(extra.empty()) << extra.front();
        EXPECT_FALSE(listing.summary.cancelled);
        EXPECT_EQ(listing.summary.unreadableFolders, 0u) << listing.summary.firstUnreadableFolder;
        EXPECT_EQ(listing.summary.unansweredFolders, 1u);
        EXPECT_EQ(listing.summary.unansweredEntries, 1u);
        EXPECT_EQ(listing.summary.firstUnansweredFolder, big);
      }
      const std::weak_ptr<test::HungLookUpReader> heldByTheSearch = reader;
      reader->release();
      reader.reset();
      EXPECT_TRUE(test::pollUntil([&] { return heldByTheSearch.expired(); }, std::chrono::milliseconds(5)))
          << "the thread left behind did not end";
    }
  }
}

// More hung lookups in one folder than the search has workers: the listing still ends with
// the rest, the folder listed without them and named once. Its hung calls are counted at their device; once that
// holds its bound, a new listing there does not ask it again and ends at once.
TEST(FileSearch, ManyHungLookupsEndTheListingAndAHungDeviceIsNotAskedBeyondItsBound) {
  test::TempDir dir;
  test::makeSmallFixture(dir.path());
  std::filesystem::create_directories(dir.path() + "/stuck");
  for (int i = 0; i < 50; ++i) test::writeBytes(dir.path() + "/stuck/hung-" + std::to_string(i), 1);
  struct stat folder {};
  ASSERT_EQ(::stat(dir.path().c_str(), &folder), 0);
  const THungCalls::Place device{static_cast<std::uint64_t>(folder.st_dev), {}};
  auto reader = std::make_shared<test::HungLookUpReader>();
  auto hungCalls = std::make_shared<THungCalls>(8);
  TFileSearch::Config config;
  config.reader = reader;
  config.workers = 4;
  config.hungCallLimit = std::chrono::milliseconds(300);
  config.hungCalls = hungCalls;
  TSearchOptions options;
  options.folder = dir.path();
  options.recursive = true;
  const Listing first = runSearch(options, config);
  std::set<std::string> expected = test::walkTree(dir.path(), false);
  std::erase_if(expected, [](const std::string& path) { return path.starts_with("stuck/") && path != "stuck/"; });
  EXPECT_EQ(first.paths, expected);
  EXPECT_FALSE(first.summary.cancelled);
  EXPECT_EQ(first.summary.unreadableFolders, 0u);
  EXPECT_EQ(first.summary.unansweredFolders, 1u);
  EXPECT_EQ(first.summary.unansweredEntries, 50u) << "those that hung and those nobody began";
  EXPECT_EQ(first.summary.firstUnansweredFolder, dir.path() + "/stuck");
  EXPECT_EQ(hungCalls->hungAt(device), 4u) << "the four workers, each once";

  EXPECT_FALSE(runSearch(options, config).summary.cancelled);
  EXPECT_EQ(hungCalls->hungAt(device), 8u) << "the bound";
  const Listing beyond = runSearch(options, config);
  EXPECT_EQ(beyond.summary.unreadableFolders, 1u);
  EXPECT_EQ(beyond.summary.firstUnreadableFolder, dir.path()) << "its device is not asked";
  EXPECT_EQ(beyond.summary.firstUnreadableError, ETIMEDOUT);
  EXPECT_EQ(hungCalls->hungAt(device), 8u);

  const std::weak_ptr<test::HungLookUpReader> heldByTheSearch = reader;
  reader->release();
  reader.reset();
  config.reader.reset();
  EXPECT_TRUE(test::pollUntil([&] { return heldByTheSearch.expired(); }, std::chrono::milliseconds(5)));
  EXPECT_EQ(hungCalls->hungAt(device), 0u) << "the calls that returned are no longer counted";
}

TEST(FileSearch, StartFolderThatIsMissingIsReportedNotThrown) {
  TSearchOptions options;
  options.folder = "/nonexistent-folder-for-listing";
  const Listing listing = runSearch(options);
  EXPECT_TRUE(listing.paths.empty());
  EXPECT_EQ(listing.summary.unreadableFolders, 1u);
  EXPECT_EQ(listing.summary.firstUnreadableError, ENOENT);
}

TEST(ListingResult, RejectsEntriesOfUnannouncedFolders) {
  TListingResult result;
  TSearchBatch batch;
  TEntryRecord entry;
  entry.folder = 3;
  entry.nameLength = 1;
  entry.nameOffset = batch.addName("x");
  batch.entries.push_back(entry);
  EXPECT_THROW(result.append(batch), std::invalid_argument);
}

} // namespace
} // namespace foliant

namespace foliant {
namespace {

// Times a file system can hold beyond the years nanoseconds reach (1677-2262) keep their
// seconds; the listing still orders and filters them at the ends of that span.
TEST(FileStat, TimesOutsideTheNanosecondSpanKeepTheirSeconds) {
  test::TempDir dir;
  test::writeBytes(dir.path() + "/far.txt", 1);
  constexpr std::int64_t kYear2300 = 10'413'889'445;   // 2300-01-02 03:04:05 UTC
  const timespec times[2] = {{1'700'000'000, 0}, {kYear2300, 500}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir.path() + "/far.txt").c_str(), times, 0), 0);
  TPosixFolderReader reader;
  int error = 0;
  const auto folder = reader.openFolder(nullptr, dir.path().c_str(), error);
  ASSERT_TRUE(folder) << error;
  TFileStat stat;
  ASSERT_EQ(reader.statEntry(*folder, "far.txt", stat), 0);
  EXPECT_EQ(stat.modified().seconds, kYear2300);
  EXPECT_EQ(stat.accessed().seconds, 1'700'000'000);
  EXPECT_EQ(stat.modifiedNs(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(stat.accessedNs(), 1'700'000'000 * kNsPerSecond);

  // Before 1677 (file systems that store it) likewise.
  constexpr std::int64_t kYear1600 = -11'676'096'000;  // 1600-01-01 00:00:00 UTC
  TFileStat early;
  early.setTimes({kYear1600, 0}, {0, 0}, TFileTime{kYear1600, 0});
  EXPECT_EQ(early.modified().seconds, kYear1600);
  EXPECT_EQ(early.created().seconds, kYear1600);
  EXPECT_TRUE(early.hasCreated());
  EXPECT_EQ(early.createdNs(), std::numeric_limits<std::int64_t>::min());

  // Within the span the nanoseconds stay.
  TFileStat near;
  near.setTimes({1'700'000'000, 123}, {-1, 999'999'999}, std::nullopt);
  EXPECT_EQ(near.modified(), (TFileTime{1'700'000'000, 123}));
  EXPECT_EQ(near.accessed(), (TFileTime{-1, 999'999'999}));
  EXPECT_EQ(near.accessedNs(), -1);
  EXPECT_FALSE(near.hasCreated());
  EXPECT_EQ(near.created(), near.modified());
}

} // namespace
} // namespace foliant
