#pragma once
// A reader whose lookups of entries named "hung..." (or another beginning given) never
// return until released (a hung network share, blocked in the kernel); those of entries
// named "slow..." take a while but return.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/fs/TPosixFolderReader.h"

namespace foliant::test {

class HungLookUpReader : public TPosixFolderReader {
public:
  explicit HungLookUpReader(std::string hung = "hung") : m_hung(std::move(hung)) {}
  int statEntry(const TOpenFolder& folder, const char* name, TFileStat& stat) override {
    const std::string_view entry(name);
    if (entry.starts_with(m_hung)) {
      std::unique_lock lock(m_mutex);
      m_cv.wait(lock, [&] { return m_released; });
    } else if (entry.starts_with("slow")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the disk's pace, not a wait
    }
    return TPosixFolderReader::statEntry(folder, name, stat);
  }
  void release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_cv.notify_all();
  }

private:
  const std::string m_hung;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_released = false;
};

} // namespace foliant::test
