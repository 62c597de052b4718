#pragma once
// A one-shot gate between a test and a worker thread: the worker waits at it until the
// test opens it, and the test can wait until the worker has arrived. How a test holds work
// at a known point instead of hoping that it is still running.

#include "tests/support/EventGuard.h"

#include <condition_variable>
#include <mutex>

namespace foliant::test {

class Gate {
public:
  // Called by the worker: says that it has arrived, then waits until the gate opens.
  void wait() {
    std::unique_lock lock(m_mutex);
    m_reached = true;
    m_cv.notify_all();
    m_cv.wait(lock, [&] { return m_open; });
  }
  // Called by the test: true once a worker has arrived (false after the guard).
  [[nodiscard]] bool waitUntilReached() {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, kEventGuard, [&] { return m_reached; });
  }
  [[nodiscard]] bool reached() const {
    std::lock_guard lock(m_mutex);
    return m_reached;
  }
  void open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_cv.notify_all();
  }
  [[nodiscard]] bool isOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
  }

private:
  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_reached = false;
  bool m_open = false;
};

} // namespace foliant::test
