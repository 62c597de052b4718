// The reader: routing by MIME type, one read per file and provider, the cache by file
// version, parallel workers, and dropped results of an earlier ticket.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TDocumentPropertyProvider.h"
#include "platform/props/TGeneralPropertyProvider.h"
#include "platform/props/TMusicPropertyProvider.h"
#include "platform/props/TPicturePropertyProvider.h"
#include "platform/props/TPropertyLibraries.h"
#include "platform/props/TPropertyReader.h"
#include "platform/props/TShortNameProvider.h"
#include "platform/props/TVideoPropertyProvider.h"
#include "platform/props/samples/SampleFiles.h"
#include "tests/platform/fs/FsFixtures.h"
#include "tests/support/Gate.h"

namespace foliant {
namespace {

const TPropertyKey kAudioKey = pkey::keys().artist;
const TPropertyKey kAnyKey = pkey::keys().comment;

// Gives "<name>:<reads of this file>" for its key; counts reads and threads. Each read
// first runs the hook that the test sets (set while no read is under way).
class CountingProvider : public IPropertyProvider {
public:
  CountingProvider(std::string prefix, TPropertyKey key) : m_prefix(std::move(prefix)), m_key(key) {}
  std::string_view name() const override { return "counting"; }
  bool provides(const TPropertyKey& key) const override { return key == m_key; }
  bool accepts(const TPropertyFile& file) const override { return file.mimeType.starts_with(m_prefix); }
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted, TPropertySet& out,
            TReadBudget&) const override {
    if (beforeRead)
      beforeRead();
    std::lock_guard lock(m_lock);
    const int n = ++m_reads[file.path];
    m_threads.insert(std::this_thread::get_id());
    for (const TPropertyKey& key : wanted) out.set(key, TPropertyValue::text(file.name + ":" + std::to_string(n)));
  }
  int reads(const std::string& path) const {
    std::lock_guard lock(m_lock);
    const auto it = m_reads.find(path);
    return it == m_reads.end() ? 0 : it->second;
  }
  std::size_t threads() const {
    std::lock_guard lock(m_lock);
    return m_threads.size();
  }

  std::function<void()> beforeRead;

private:
  std::string m_prefix;
  TPropertyKey m_key;
  mutable std::mutex m_lock;
  mutable std::map<std::string, int> m_reads;
  mutable std::set<std::thread::id> m_threads;
};

std::vector<TPropertyReader::Result> readAll(TPropertyReader& reader, std::vector<TPropertyReader::Request> requests) {
  const std::size_t want = requests.size();
  reader.submit(std::move(requests));
  std::vector<TPropertyReader::Result> all;
  EXPECT_TRUE(test::pollUntil([&] {
    for (auto& r : reader.takeResults()) all.push_back(std::move(r));
    return all.size() >= want;
  }));
  return all;
}

// Holds the first reads until `count` of them are under way at once; later reads pass.
// Reads that come one after another only get past it when the guard gives up.
class Meeting {
public:
  explicit Meeting(std::size_t count) : m_count(count) {}
  void arriveAndWait() {
    std::unique_lock lock(m_mutex);
    if (++m_arrived >= m_count) {
      m_met = true;
      m_cv.notify_all();
    }
    m_cv.wait_for(lock, test::kEventGuard, [&] { return m_met; });
  }
  bool met() {
    std::lock_guard lock(m_mutex);
    return m_met;
  }

private:
  const std::size_t m_count;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::size_t m_arrived = 0;
  bool m_met = false;
};

std::string valueOf(const std::vector<TPropertyReader::Result>& results, std::uint32_t entry, const TPropertyKey& key) {
  for (const auto& r : results) {
    if (r.entry == entry) return r.values.value(key).displayText();
  }
  return "<none>";
}

TEST(PropertyReader, RoutesByTypeReadsOnceAndCachesByVersion) {
  test::TempDir dir;
  const std::string song = dir.path() + "/a.mp3";
  const std::string text = dir.path() + "/b.txt";
  test::writeBytes(song, 10);
  test::writeBytes(text, 10);
  auto audio = std::make_shared<CountingProvider>("audio/", kAudioKey);
  auto any = std::make_shared<CountingProvider>("", kAnyKey);
  TPropertyReader reader({audio, any}, {}, {2, nullptr});
  reader.restart({kAudioKey, kAnyKey});

  auto results = readAll(reader, {{0, song}, {1, text}, {2, dir.path() + "/gone.mp3"}});
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(valueOf(results, 0, kAudioKey), "a.mp3:1");
  EXPECT_EQ(valueOf(results, 0, kAnyKey), "a.mp3:1");
  EXPECT_EQ(valueOf(results, 1, kAudioKey), "");  // a text file is no audio file
  EXPECT_EQ(valueOf(results, 2, kAnyKey), "");    // vanished: empty cells
  EXPECT_EQ(audio->reads(text), 0);

  // Unchanged files come from the cache.
  results = readAll(reader, {{0, song}});
  EXPECT_EQ(valueOf(results, 0, kAudioKey), "a.mp3:1");
  EXPECT_EQ(audio->reads(song), 1);

  // A new modification time is a new version.
  const timeval later[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
  ASSERT_EQ(utimes(song.c_str(), later), 0);
  results = readAll(reader, {{0, song}});
  EXPECT_EQ(valueOf(results, 0, kAudioKey), "a.mp3:2");
  EXPECT_TRUE(reader.idle());
}

TEST(PropertyReader, ReadsInParallelAndDropsEarlierTickets) {
  test::TempDir dir;
  std::vector<TPropertyReader::Request> requests;
  for (std::uint32_t i = 0; i < 32; ++i) {
    const std::string path = dir.path() + "/f" + std::to_string(i) + ".txt";
    test::writeBytes(path, 1);
    requests.push_back({i, path});
  }
  auto provider = std::make_shared<CountingProvider>("", kAnyKey);
  Meeting twoAtOnce(2);
  provider->beforeRead = [&] { twoAtOnce.arriveAndWait(); };
  std::atomic<int> notifies{0};
  TPropertyReader reader({provider}, [&] { ++notifies; }, {4, nullptr});
  reader.restart({kAnyKey});
  const auto results = readAll(reader, requests);
  EXPECT_EQ(results.size(), 32u);
  EXPECT_TRUE(twoAtOnce.met()) << "no two files were read at once";
  EXPECT_GT(provider->threads(), 1u);
  EXPECT_GT(notifies.load(), 0);

  // Work of a replaced ticket never shows up, not even what was being read at the change.
  test::Gate gate;
  provider->beforeRead = [&] { gate.wait(); };
  reader.clearCache();
  reader.submit(requests);
  ASSERT_TRUE(gate.waitUntilReached());
  reader.restart({kAnyKey});
  gate.open();
  ASSERT_TRUE(test::pollUntil([&] { return reader.idle(); }));
  EXPECT_TRUE(reader.takeResults().empty());
}

// The user's Refresh forgets every value read, also the one of a read under way at that
// moment: the file is read again, not served what was read before it.
TEST(PropertyReader, AClearedCacheKeepsNoValueOfAReadBegunBefore) {
  test::TempDir dir;
  const std::string path = dir.path() + "/f.txt";
  test::writeBytes(path, 1);
  auto provider = std::make_shared<CountingProvider>("", kAnyKey);
  TPropertyReader reader({provider}, {}, {1, nullptr});
  reader.restart({kAnyKey});
  test::Gate gate;
  provider->beforeRead = [&] { gate.wait(); };
  reader.submit({{0, path}});
  ASSERT_TRUE(gate.waitUntilReached());
  reader.clearCache();
  gate.open();
  std::vector<TPropertyReader::Result> first;
  ASSERT_TRUE(test::pollUntil([&] {
    first = reader.takeResults();
    return !first.empty();
  }));
  EXPECT_EQ(valueOf(first, 0, kAnyKey), "f.txt:1");
  ASSERT_TRUE(test::pollUntil([&] { return reader.idle(); }));
  provider->beforeRead = nullptr;
  EXPECT_EQ(valueOf(readAll(reader, {{0, path}}), 0, kAnyKey), "f.txt:2");
  EXPECT_EQ(valueOf(readAll(reader, {{0, path}}), 0, kAnyKey), "f.txt:2");  // kept from then on
}

// A read the budget cut short (a slow disk, a library that never answered) gives what it
// found, but a later listing reads the file again: once it reads fast, it shows all.
class CutShortProvider : public IPropertyProvider {
public:
  std::string_view name() const override { return "cut short"; }
  bool provides(const TPropertyKey& key) const override { return key == kAnyKey; }
  bool accepts(const TPropertyFile&) const override { return true; }
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>&, TPropertySet& out,
            TReadBudget& budget) const override {
    const int n = ++reads;
    if (slow) budget.markCutShort();
    out.set(kAnyKey, TPropertyValue::text(file.name + (slow ? ":partial" : ":whole") + std::to_string(n)));
  }
  mutable std::atomic<int> reads{0};
  std::atomic<bool> slow{true};
};

TEST(PropertyReader, AReadCutShortIsNotCachedAsTheFilesValues) {
  test::TempDir dir;
  const std::string path = dir.path() + "/f.txt";
  test::writeBytes(path, 1);
  auto provider = std::make_shared<CutShortProvider>();
  TPropertyReader reader({provider}, {}, {1, nullptr});
  reader.restart({kAnyKey});
  EXPECT_EQ(valueOf(readAll(reader, {{0, path}}), 0, kAnyKey), "f.txt:partial1");
  provider->slow = false;
  EXPECT_EQ(valueOf(readAll(reader, {{0, path}}), 0, kAnyKey), "f.txt:whole2");
  EXPECT_EQ(valueOf(readAll(reader, {{0, path}}), 0, kAnyKey), "f.txt:whole2");  // now from the cache
  EXPECT_EQ(provider->reads.load(), 2);
}

// The outside libraries load in the helper that reads the file: the program itself loads
// their module neither for a file of another kind nor to learn which columns they fill.
TEST(PropertyReader, ThePropertyModuleStaysOutOfTheProgramWhileHelpersRead) {
  ASSERT_NE(std::getenv("FOLIANT_PROPERTY_MODULE"), nullptr) << "run through ctest";
  test::TempDir dir;
  const std::string text = dir.path() + "/notes.txt";
  const std::string song = dir.path() + "/song.mp3";
  test::writeBytes(text, 10);
  samples::writeMp3ThenZeros(song, "Loaded", 0);
  TPropertyReader reader(TPropertyReader::standardProviders(), {}, {2, nullptr});
  reader.restart({pkey::keys().title, pkey::keys().owner});
  auto results = readAll(reader, {{0, text}});
  EXPECT_NE(valueOf(results, 0, pkey::keys().owner), "");
  EXPECT_FALSE(TPropertyLibraries::moduleLoaded());
  results = readAll(reader, {{1, song}});
  EXPECT_EQ(valueOf(results, 1, pkey::keys().title), "Loaded");
  EXPECT_FALSE(TPropertyLibraries::moduleLoaded());
}

// The files a worker takes at once go to the helpers kind by kind; what comes back is what
// the providers give when they read in this process.
TEST(PropertyReader, AMixedBatchThroughHelpersGivesWhatTheProgramReadsItself) {
  ASSERT_NE(std::getenv("FOLIANT_PROPERTY_HELPER"), nullptr) << "run through ctest";
  test::TempDir dir;
  const std::string at = dir.path() + "/";
  samples::writeMp3(at + "song0.mp3", "First Song", 40);
  samples::writeJpeg(at + "photo0.jpg", 64, 48, {{"Exif.Image.Make", "Maker"}, {"Exif.Photo.FNumber", "28/10"}});
  samples::writeMp3(at + "song1.mp3", "Second Song", 80);
  samples::writePdf(at + "paper.pdf", 3, {{"Title", "On Trees"}, {"Author", "Dee"}});
  samples::writeOoxmlWithEntries(at + "letter.docx", "A Letter", 12);
  samples::writeAvi(at + "clip.avi", 25, {{"INAM", "My Clip"}});
  samples::writeJpeg(at + "photo1.jpg", 80, 60, {{"Exif.Photo.DateTimeOriginal", "2021:07:04 15:30:00"}});
  test::writeFile(at + "damaged.mp3", "ID3 not really");
  test::writeBytes(at + "notes.txt", 100);
  samples::writeMp3(at + "song2.mp3", "Third Song", 20);
  std::vector<TPropertyReader::Request> requests;
  for (const char* name : {"song0.mp3", "photo0.jpg", "song1.mp3", "paper.pdf", "letter.docx", "clip.avi", "photo1.jpg",
                           "damaged.mp3", "notes.txt", "song2.mp3", "gone.mp3"}) {
    requests.push_back({static_cast<std::uint32_t>(requests.size()), at + name});
  }
  const pkey::Keys& K = pkey::keys();
  const std::vector<TPropertyKey> keys = {K.title, K.authors, K.pageCount, K.artist, K.length, K.bitRate,
                                          K.width, K.height, K.dimensions, K.size, pkey::photo(33437)};
  TPropertyReader::Config config{1, nullptr};  // one worker: every file in one batch
  config.budgetTime = std::chrono::seconds(30);  // time enough for a busy machine: both read all
  const auto valuesOf = [&](TPropertyReader::Providers providers) {
    TPropertyReader reader(std::move(providers), {}, config);
    reader.restart(keys);
    auto results = readAll(reader, requests);
    std::sort(results.begin(), results.end(), [](const auto& a, const auto& b) { return a.entry < b.entry; });
    return results;
  };
  const auto there = valuesOf(TPropertyReader::standardProviders());
  EXPECT_FALSE(TPropertyLibraries::moduleLoaded()) << "the helpers read them all";
  const auto here = valuesOf({std::make_shared<TShortNameProvider>(), std::make_shared<TDocumentPropertyProvider>(),
                              std::make_shared<TPicturePropertyProvider>(), std::make_shared<TMusicPropertyProvider>(),
                              std::make_shared<TVideoPropertyProvider>(), std::make_shared<TGeneralPropertyProvider>()});
  ASSERT_EQ(there.size(), requests.size());
  ASSERT_EQ(here.size(), requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(requests[i].path);
    EXPECT_EQ(there[i].values.values(), here[i].values.values());
  }
  EXPECT_EQ(valueOf(there, 2, K.title), "Second Song");
  EXPECT_EQ(valueOf(there, 3, K.pageCount), "3");
}

// Reads that know nothing of the stop: held at a gate, as a library call that never returns.
class StuckProvider : public IPropertyProvider {
public:
  std::string_view name() const override { return "stuck"; }
  bool provides(const TPropertyKey& key) const override { return key == kAnyKey; }
  bool accepts(const TPropertyFile&) const override { return true; }
  void read(const TPropertyFile&, const std::vector<TPropertyKey>&, TPropertySet&, TReadBudget&) const override {
    gate->wait();
  }
  std::shared_ptr<test::Gate> gate = std::make_shared<test::Gate>();
};

// Reads that watch their budget, as the libraries' reads through our streams do.
class WatchingProvider : public IPropertyProvider {
public:
  std::string_view name() const override { return "watching"; }
  bool provides(const TPropertyKey& key) const override { return key == kAnyKey; }
  bool accepts(const TPropertyFile&) const override { return true; }
  void read(const TPropertyFile&, const std::vector<TPropertyKey>&, TPropertySet&, TReadBudget& budget) const override {
    started = true;
    while (!budget.exhausted()) std::this_thread::yield();
    sawStop = true;
  }
  mutable std::atomic<bool> started{false};
  mutable std::atomic<bool> sawStop{false};
};

// Closing the window destroys the reader: it must return whatever the workers are doing.
TEST(PropertyReader, ClosingNeverWaitsForAStuckRead) {
  test::TempDir dir;
  const std::string path = dir.path() + "/f.txt";
  test::writeBytes(path, 1);
  auto stuck = std::make_shared<StuckProvider>();
  const std::shared_ptr<test::Gate> gate = stuck->gate;
  auto reader = std::make_unique<TPropertyReader>(TPropertyReader::Providers{stuck}, nullptr,
                                                  TPropertyReader::Config{1, nullptr});
  reader->restart({kAnyKey});
  reader->submit({{0, path}});
  ASSERT_TRUE(gate->waitUntilReached());
  std::atomic<bool> closed{false};
  std::thread closing([&] {
    reader.reset();
    closed = true;
  });
  const bool returned = test::pollUntil([&] { return closed.load(); });
  gate->open();  // lets the left worker end (and the closing thread, had it waited)
  closing.join();
  EXPECT_TRUE(returned) << "the reader's destructor waited for a read stuck in a library";
}

// Reads of the files named "stuck*" never return (a stat or a library call on a hung
// share); the others give the file's name.
class StuckOnSomeFilesProvider : public IPropertyProvider {
public:
  std::string_view name() const override { return "stuck on some"; }
  bool provides(const TPropertyKey& key) const override { return key == kAnyKey; }
  bool accepts(const TPropertyFile&) const override { return true; }
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>&, TPropertySet& out,
            TReadBudget&) const override {
    if (file.name.starts_with("stuck")) gate->wait();
    else out.set(kAnyKey, TPropertyValue::text(file.name));
  }
  std::shared_ptr<test::Gate> gate = std::make_shared<test::Gate>();
};

// A file whose read never returns holds its worker, but not the owner: at its deadline it
// is delivered without values and another worker reads on. With more stuck files than the
// reader replaces workers for, those still waiting are given up at their deadlines.
TEST(PropertyReader, FilesStuckPastTheirDeadlineAreGivenUpAndTheRestAreRead) {
  const struct {
    int stuckFiles;
    int plainFiles;
    bool plainFilesRead;  // false: every worker is stuck by then
  } cases[] = {{1, 3, true}, {70, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stuckFiles);
    test::TempDir dir;
    std::vector<TPropertyReader::Request> requests;
    std::uint32_t entry = 0;
    for (int i = 0; i < c.stuckFiles + c.plainFiles; ++i) {
      const std::string name = (i < c.stuckFiles ? "stuck" : "plain") + std::to_string(i) + ".txt";
      test::writeBytes(dir.path() + "/" + name, 1);
      requests.push_back({entry++, dir.path() + "/" + name});
    }
    auto provider = std::make_shared<StuckOnSomeFilesProvider>();
    TPropertyReader::Config config{1, nullptr};
    // A deadline of 200 ms: a plain file is read well within it on a busy machine under the
    // sanitizers (20 ms was not, at a load of three times the cores).
    config.budgetTime = std::chrono::milliseconds(20);
    auto reader = std::make_unique<TPropertyReader>(TPropertyReader::Providers{provider}, nullptr, config);
    reader->restart({kAnyKey});
    const auto results = readAll(*reader, requests);
    EXPECT_TRUE(provider->gate->reached());
    EXPECT_FALSE(provider->gate->isOpen());
    ASSERT_EQ(results.size(), requests.size());
    EXPECT_TRUE(reader->idle());
    for (const auto& request : requests) {
      const std::string name = request.path.substr(dir.path().size() + 1);
      const bool read = c.plainFilesRead && name.starts_with("plain");
      EXPECT_EQ(valueOf(results, request.entry, kAnyKey), read ? name : "") << name;
    }
    reader.reset();
    provider->gate->open();  // lets the stuck workers end
  }
}

// Reads of the files named "stuck*" hang until the share answers again (the gate opens);
// counts the reads under way at once.
class HungShareProvider : public IPropertyProvider {
public:
  std::string_view name() const override { return "hung share"; }
  bool provides(const TPropertyKey& key) const override { return key == kAnyKey; }
  bool accepts(const TPropertyFile&) const override { return true; }
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>&, TPropertySet& out,
            TReadBudget&) const override {
    const int now = ++m_inside;
    for (int peak = m_peak.load(); now > peak && !m_peak.compare_exchange_weak(peak, now);) {
    }
    if (file.name.starts_with("stuck")) gate.wait();
    out.set(kAnyKey, TPropertyValue::text(file.name));
    --m_inside;
  }
  int peak() const { return m_peak.load(); }
  mutable test::Gate gate;

private:
  mutable std::atomic<int> m_inside{0};
  mutable std::atomic<int> m_peak{0};
};

std::vector<TPropertyReader::Request> filesNamed(const test::TempDir& dir, const std::string& prefix, int count,
                                                 std::uint32_t firstEntry) {
  std::vector<TPropertyReader::Request> requests;
  for (int i = 0; i < count; ++i) {
    const std::string path = dir.path() + "/" + prefix + std::to_string(i) + ".txt";
    test::writeBytes(path, 1);
    requests.push_back({firstEntry + static_cast<std::uint32_t>(i), path});
  }
  return requests;
}

// Reads in batches as a helper does: the first file is done, then the rest come only once
// the first file's time is long past (the helper is slow with the second file and has not
// yet begun it).
class FirstDoneThenSlowProvider final : public IPropertyProvider {
public:
  std::string_view name() const override { return "first done, then slow"; }
  bool provides(const TPropertyKey& key) const override { return key == kAnyKey; }
  bool accepts(const TPropertyFile&) const override { return true; }
  bool readsInBatches() const override { return true; }
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>&, TPropertySet& out,
            TReadBudget&) const override {
    out.set(kAnyKey, TPropertyValue::text(file.name));
  }
  void readBatch(std::span<TBatchFile> files, IBatchProgress& progress) const override {
    for (std::size_t i = 0; i < files.size(); ++i) {
      progress.begins(i);
      files[i].out->set(kAnyKey, TPropertyValue::text(files[i].file->name));
      const auto firstLongPast = files[i].budget->waitDeadline() + std::chrono::milliseconds(300);
      progress.done(i);
      if (i == 0) {
        std::this_thread::sleep_until(firstLongPast);  // the helper busy with the next file
      }
    }
  }
};

// A file delivered in time stays delivered while its worker goes on: the watch once gave it
// up again at its deadline (a second, empty result; the count of files under way wrapped,
// so the reader never came to rest).
TEST(PropertyReader, AFileDoneInTimeIsDeliveredOnceWhileItsWorkerGoesOn) {
  test::TempDir dir;
  auto provider = std::make_shared<FirstDoneThenSlowProvider>();
  TPropertyReader::Config config{1, nullptr};
  // A deadline of half a second: the first file is done well before it, even on a busy
  // machine under the sanitizers (a file given up in the first pass would be a right result).
  config.budgetTime = std::chrono::milliseconds(50);
  TPropertyReader reader(TPropertyReader::Providers{provider}, nullptr, config);
  reader.restart({kAnyKey});
  const auto results = readAll(reader, filesNamed(dir, "file", 2, 0));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].entry, 0u);
  EXPECT_EQ(valueOf(results, 0, kAnyKey), "file0.txt");
  EXPECT_EQ(results[1].entry, 1u);
  EXPECT_EQ(valueOf(results, 1, kAnyKey), "file1.txt");
  EXPECT_TRUE(reader.idle());
}

// A share that hangs, then answers again, then a healthy folder: the threads left behind
// in the hung reads stay within their bound (each holds a descriptor), and once they come
// back the reader reads again, however many reads were given up before.
TEST(PropertyReader, ReadingGoesOnOnceAHungShareAnswersAgain) {
  test::TempDir dir;
  auto provider = std::make_shared<HungShareProvider>();
  TPropertyReader::Config config{2, nullptr};
  config.budgetTime = std::chrono::milliseconds(20);  // a deadline of 200 ms
  config.maxStuck = 3;
  auto reader = std::make_unique<TPropertyReader>(TPropertyReader::Providers{provider}, nullptr, config);
  reader->restart({kAnyKey});

  // More files than any bound on replacements: each is given up at its deadline.
  const auto hung = readAll(*reader, filesNamed(dir, "stuck", 80, 0));
  ASSERT_EQ(hung.size(), 80u);
  for (const auto& result : hung) EXPECT_TRUE(result.values.empty()) << result.entry;
  EXPECT_LE(provider->peak(), 2 + 3) << "more threads left behind than the bound";

  provider->gate.open();  // the share answers: the stuck reads return
  const auto healthy = readAll(*reader, filesNamed(dir, "plain", 50, 100));
  ASSERT_EQ(healthy.size(), 50u);
  for (const auto& result : healthy) {
    EXPECT_EQ(valueOf(healthy, result.entry, kAnyKey), "plain" + std::to_string(result.entry - 100) + ".txt");
  }
  EXPECT_LE(provider->peak(), 2 + 3);
}

TEST(PropertyReader, ClosingStopsReadsThatWatchTheirBudget) {
  test::TempDir dir;
  const std::string path = dir.path() + "/f.txt";
  test::writeBytes(path, 1);
  auto watching = std::make_shared<WatchingProvider>();
  TPropertyReader::Config config{1, nullptr};
  config.budgetTime = std::chrono::hours(1);  // only the stop ends the read
  auto reader = std::make_unique<TPropertyReader>(TPropertyReader::Providers{watching}, nullptr, config);
  reader->restart({kAnyKey});
  reader->submit({{0, path}});
  ASSERT_TRUE(test::pollUntil([&] { return watching->started.load(); }));
  reader.reset();
  EXPECT_TRUE(test::pollUntil([&] { return watching->sawStop.load(); }));
}

} // namespace
} // namespace foliant
