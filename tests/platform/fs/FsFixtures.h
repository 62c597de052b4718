#pragma once
// Folders for the listing tests: the small fixture, the make_tree.py tree, and a search
// consumer that waits for the end.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fs/ISearchConsumer.h"
#include "tests/support/EventGuard.h"
#include "tests/support/TestFolders.h"

namespace foliant::test {

// A fresh folder under /tmp, readable by everybody (tests drop privileges), removed at the
// end with everything in it (make_tree.py leaves a mode-0 folder). Its path is a string for
// the POSIX calls of these tests.
class TempDir : public TempFolder {
public:
  TempDir() : TempFolder("foliant-listing", Access::Everyone) {}
  [[nodiscard]] std::string path() const { return TempFolder::path().string(); }
};

inline void writeBytes(const std::string& path, std::size_t size) {
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// Local date-time to seconds since the epoch.
inline std::time_t localTime(int year, int month, int day, int hour = 12) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

inline void setTimes(const std::string& path, std::time_t accessed, std::time_t modified) {
  const timespec times[2] = {{accessed, 0}, {modified, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// a.txt (100 B), b.txt (6000 B), c.log (50 B), .h.txt (10 B), sub/d.txt (7000 B).
// Modified in January 2020 (.h 5th, a 10th, d 12th, sub 15th, b 20th, c on 1 February,
// all at noon); accessed exactly one year (365 days) earlier.
// Reading a folder moves its access time: stampSmallFixture puts the times back.
inline void stampSmallFixture(const std::string& root) {
  const auto stamp = [&](const std::string& name, int month, int day) {
    const std::time_t modified = localTime(2020, month, day);
    setTimes(root + "/" + name, localTime(2019, month, day), modified);
  };
  stamp("sub/d.txt", 1, 12);
  stamp(".h.txt", 1, 5);
  stamp("a.txt", 1, 10);
  stamp("sub", 1, 15);
  stamp("b.txt", 1, 20);
  stamp("c.log", 2, 1);
}

inline void makeSmallFixture(const std::string& root) {
  mkdir((root + "/sub").c_str(), 0755);
  writeBytes(root + "/a.txt", 100);
  writeBytes(root + "/b.txt", 6000);
  writeBytes(root + "/c.log", 50);
  writeBytes(root + "/.h.txt", 10);
  writeBytes(root + "/sub/d.txt", 7000);
  stampSmallFixture(root);
}

// The tree maker: the shared one beside the source tree when present, else our copy in tools/.
inline std::string makeTreeScript() {
  for (const std::string& candidate : {std::string(FOLIANT_SOURCE_DIR) + "/../shared/tools/make_tree.py",
                                      std::string(FOLIANT_SOURCE_DIR) + "/tools/make_tree.py"}) {
    if (access(candidate.c_str(), R_OK) == 0) return candidate;
  }
  throw std::runtime_error("make_tree.py not found beside the source tree");
}

// The tree of make_tree.py with its hostile names, made with Debian's Python.
inline void makeOddTree(const std::string& dest, int files) {
  const std::string command = std::string(FOLIANT_SYSTEM_PYTHON) + " '" + makeTreeScript() + "' '" +
                              dest + "' " + std::to_string(files) + " --odd > /dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("make_tree.py failed: " + command);
}

// Every path below `root` (relative, raw bytes; folders end with "/"), found by the
// standard library's walk, which does not follow links either.
inline std::set<std::string> walkTree(const std::string& root, bool includeHidden) {
  std::set<std::string> paths;
  namespace fs = std::filesystem;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied), end;
  for (; it != end; ++it) {
    const std::string name = it->path().filename().string();
    if (!includeHidden && name.front() == '.') {
      std::error_code error;
      if (it->is_directory(error) && !it->is_symlink()) it.disable_recursion_pending();
      continue;
    }
    std::string relative = it->path().string().substr(root.size() + 1);
    if (it->is_directory() && !it->is_symlink()) relative += "/";
    paths.insert(relative);
  }
  return paths;
}

// Collects a search's batches, with the time each arrived, and waits for them or the end.
class CollectingConsumer : public ISearchConsumer {
public:
  void searchBatch(std::uint64_t generation, TSearchBatch batch) override {
    std::lock_guard lock(m_mutex);
    batches.push_back({generation, std::move(batch)});
    batchTimes.push_back(std::chrono::steady_clock::now());
    m_cv.notify_all();
  }
  void searchEnded(std::uint64_t generation, const TSearchSummary& s) override {
    std::lock_guard lock(m_mutex);
    ends.push_back({generation, s});
    m_cv.notify_all();
  }
  // Waits until `count` ends have arrived (false after the guard).
  bool waitForEnds(std::size_t count) {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, kEventGuard, [&] { return ends.size() >= count; });
  }
  // Waits until `count` batches have arrived (false after the guard).
  bool waitForBatches(std::size_t count) {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, kEventGuard, [&] { return batches.size() >= count; });
  }

  std::vector<std::pair<std::uint64_t, TSearchBatch>> batches;
  std::vector<std::chrono::steady_clock::time_point> batchTimes;
  std::vector<std::pair<std::uint64_t, TSearchSummary>> ends;

private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
};

} // namespace foliant::test
