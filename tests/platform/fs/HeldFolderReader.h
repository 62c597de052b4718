#pragma once
// A search that is still running when the test acts: the reader holds one folder, found by
// its name, open without reading it until the test releases it or the search is stopped.
// Held until released only, it stands for a folder whose reading does not return (a hung
// network share, blocked in the kernel): the reader ignores the stop of whoever reads. With
// `namesFirst`, the folder gives that many names before it is held (a share that dies part-way).

#include "platform/fs/TFileSearch.h"
#include "platform/fs/TPosixFolderReader.h"
#include "tests/support/EventGuard.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace foliant::test {

class HeldFolderReader : public TPosixFolderReader {
public:
  enum class HeldUntil { ReleasedOrStopped, Released };
  explicit HeldFolderReader(std::string heldName, HeldUntil until = HeldUntil::ReleasedOrStopped,
                            std::size_t namesFirst = 0)
      : m_heldName(std::move(heldName)), m_until(until), m_namesFirst(namesFirst) {}

  std::unique_ptr<TOpenFolder> openFolder(const TOpenFolder* parent, const char* name, int& error) override {
    std::unique_ptr<TOpenFolder> folder = TPosixFolderReader::openFolder(parent, name, error);
    std::string_view base(name);
    base.remove_prefix(base.rfind('/') == std::string_view::npos ? 0 : base.rfind('/') + 1);
    if (folder && base == m_heldName) {
      std::lock_guard lock(m_mutex);
      m_held.insert(folder.get());
    }
    return folder;
  }

  int readFolder(TOpenFolder& folder, const std::function<bool(std::string_view, unsigned char)>& visit) override {
    if (m_namesFirst > 0 && isHeld(folder)) {
      std::size_t given = 0;
      bool stopped = false;
      const int error = TPosixFolderReader::readFolder(folder, [&](std::string_view name, unsigned char type) {
        stopped = !visit(name, type);
        return !stopped && ++given < m_namesFirst;
      });
      if (error != 0 || stopped) return error;
    }
    if (!hold(folder, visit))
      return 0;  // stopped while held: nothing read
    return TPosixFolderReader::readFolder(folder, visit);
  }

  // The held folder has been reached (false after the guard).
  [[nodiscard]] bool waitUntilHeld() {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, kEventGuard, [&] { return m_reached; });
  }
  // Lets the held folder be read, now and whenever it is reached again.
  void release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_cv.notify_all();
  }

private:
  bool isHeld(const TOpenFolder& folder) {
    std::lock_guard lock(m_mutex);
    return m_held.contains(&folder);
  }
  // Waits while the folder is held. The search only says that it was stopped when it is
  // offered an entry, so the held reader keeps offering one that does not exist (skipped
  // by the search). False when the search was stopped meanwhile.
  bool hold(TOpenFolder& folder, const std::function<bool(std::string_view, unsigned char)>& visit) {
    std::unique_lock lock(m_mutex);
    if (m_held.erase(&folder) == 0)
      return true;
    m_reached = true;
    m_cv.notify_all();
    if (m_until == HeldUntil::Released) {
      m_cv.wait(lock, [&] { return m_released; });
      return true;
    }
    while (!m_released) {
      lock.unlock();
      if (!visit(kMissingEntry, DT_REG))
        return false;
      lock.lock();
      m_cv.wait_for(lock, std::chrono::milliseconds(1), [&] { return m_released; });
    }
    return true;
  }

  // A literal: the NUL byte that statEntry needs follows the name.
  static constexpr std::string_view kMissingEntry = "held-folder-entry-that-does-not-exist";

  const std::string m_heldName;
  const HeldUntil m_until;
  const std::size_t m_namesFirst;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::set<const TOpenFolder*> m_held;
  bool m_reached = false;
  bool m_released = false;
};

// A search over `reader` that delivers its batches often, so that a test sees rows soon.
inline TFileSearch::Config heldSearchConfig(std::shared_ptr<HeldFolderReader> reader) {
  TFileSearch::Config config;
  config.reader = std::move(reader);
  config.batchInterval = std::chrono::milliseconds(20);
  return config;
}

// A reader whose folder `name` hangs until released, whatever stops the search.
inline std::shared_ptr<HeldFolderReader> hungFolderReader(std::string name, std::size_t namesFirst = 0) {
  return std::make_shared<HeldFolderReader>(std::move(name), HeldFolderReader::HeldUntil::Released, namesFirst);
}

// Lets the reader go and waits until the search's threads left behind have ended (they hold
// the reader until then); false after the guard.
inline bool releaseAndWaitForTheThreadsLeftBehind(std::shared_ptr<HeldFolderReader> reader) {
  const std::weak_ptr<HeldFolderReader> heldByTheSearch = reader;
  reader->release();
  reader.reset();
  return pollUntil([&] { return heldByTheSearch.expired(); }, std::chrono::milliseconds(5));
}

} // namespace foliant::test
