#pragma once
// A folder, found by its name, whose reading does not return (a hung network share, blocked
// in the kernel): the reader ignores the stop of whoever reads until the test lets it go.

#include "platform/fs/TPosixFolderReader.h"
#include "tests/support/EventGuard.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace foliant::test {

class HungFolderReader : public TPosixFolderReader {
public:
  explicit HungFolderReader(std::string hungName) : m_hungName(std::move(hungName)) {}

  std::unique_ptr<TOpenFolder> openFolder(const TOpenFolder* parent, const char* name, int& error) override {
    std::unique_ptr<TOpenFolder> folder = TPosixFolderReader::openFolder(parent, name, error);
    if (folder && std::filesystem::path(name).filename() == m_hungName) {
      std::lock_guard lock(m_mutex);
      m_hung.insert(folder.get());
    }
    return folder;
  }
  int readFolder(TOpenFolder& folder, const std::function<bool(std::string_view, unsigned char)>& visit) override {
    std::unique_lock lock(m_mutex);
    if (m_hung.count(&folder) != 0) {
      m_reached = true;
      m_cv.notify_all();
      m_cv.wait(lock, [&] { return m_released; });
    }
    lock.unlock();
    return TPosixFolderReader::readFolder(folder, visit);
  }
  bool waitUntilReached() {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, kEventGuard, [&] { return m_reached; });
  }
  void release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_cv.notify_all();
  }

private:
  const std::string m_hungName;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::set<const TOpenFolder*> m_hung;
  bool m_reached = false;
  bool m_released = false;
};

// Lets the reader go and waits until the search's threads left behind have ended (they hold
// the reader until then); false after the guard.
inline bool releaseAndWaitForTheThreadsLeftBehind(std::shared_ptr<HungFolderReader> reader) {
  const std::weak_ptr<HungFolderReader> heldByTheSearch = reader;
  reader->release();
  reader.reset();
  return pollUntil([&] { return heldByTheSearch.expired(); }, std::chrono::milliseconds(5));
}

} // namespace foliant::test
