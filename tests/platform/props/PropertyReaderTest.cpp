// The reader: routing by MIME type, one read per file and provider, the cache by file
// version, parallel workers, and dropped results of an earlier ticket.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TPropertyReader.h"
#include "tests/platform/fs/FsFixtures.h"

namespace foliant {
namespace {

const TPropertyKey kAudioKey = pkey::keys().artist;
const TPropertyKey kAnyKey = pkey::keys().comment;

// Gives "<name>:<reads of this file>" for its key; counts reads and threads.
class CountingProvider : public IPropertyProvider {
public:
  CountingProvider(std::string prefix, TPropertyKey key, std::chrono::milliseconds delay = {})
      : m_prefix(std::move(prefix)), m_key(key), m_delay(delay) {}
  std::string_view name() const override { return "counting"; }
  bool provides(const TPropertyKey& key) const override { return key == m_key; }
  bool accepts(const TPropertyFile& file) const override { return file.mimeType.starts_with(m_prefix); }
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted, TPropertySet& out) const override {
    std::this_thread::sleep_for(m_delay);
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

private:
  std::string m_prefix;
  TPropertyKey m_key;
  std::chrono::milliseconds m_delay;
  mutable std::mutex m_lock;
  mutable std::map<std::string, int> m_reads;
  mutable std::set<std::thread::id> m_threads;
};

std::vector<TPropertyReader::Result> readAll(TPropertyReader& reader, std::vector<TPropertyReader::Request> requests) {
  const std::size_t want = requests.size();
  reader.submit(std::move(requests));
  std::vector<TPropertyReader::Result> all;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (all.size() < want && std::chrono::steady_clock::now() < deadline) {
    for (auto& r : reader.takeResults()) all.push_back(std::move(r));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return all;
}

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
  auto slow = std::make_shared<CountingProvider>("", kAnyKey, std::chrono::milliseconds(20));
  std::atomic<int> notifies{0};
  TPropertyReader reader({slow}, [&] { ++notifies; }, {4, nullptr});
  reader.restart({kAnyKey});
  const auto results = readAll(reader, requests);
  EXPECT_EQ(results.size(), 32u);
  EXPECT_GT(slow->threads(), 1u);
  EXPECT_GT(notifies.load(), 0);

  // Work of a replaced ticket never shows up.
  reader.clearCache();
  reader.submit(requests);
  reader.restart({kAnyKey});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(reader.takeResults().empty());
}

} // namespace
} // namespace foliant
