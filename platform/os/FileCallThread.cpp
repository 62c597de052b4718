#include "platform/os/FileCallThread.h"

#include "platform/base/ThreadStart.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <utility>

namespace foliant {
namespace {

thread_local const std::atomic<bool>* t_stop = nullptr;

// How often a wait for a call looks at the stop: well within what a user waits for after a
// Cancel, and nothing to a call that returns.
constexpr std::chrono::milliseconds kStopLookInterval{20};

// The calls given up that still hang, by disk. Never destroyed: a thread left behind
// counts itself out when its call returns, which may be after main has returned.
class LeftBehindCalls {
public:
  static LeftBehindCalls& processWide() {
    static auto* const calls = new LeftBehindCalls;
    return *calls;
  }
  [[nodiscard]] bool admits(const std::string& disk) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_hanging.find(disk);
    return found == m_hanging.end() || found->second < kLeftBehindPerDisk;
  }
  void add(const std::string& disk) {
    const std::lock_guard lock(m_mutex);
    ++m_hanging[disk];
  }
  void remove(const std::string& disk) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_hanging.find(disk);
    if (found != m_hanging.end() && --found->second == 0)
      m_hanging.erase(found);
  }

private:
  mutable std::mutex m_mutex;
  std::map<std::string, unsigned> m_hanging;
};

} // namespace

ScopedFileCallStop::ScopedFileCallStop(const std::atomic<bool>& requested) : m_previous(t_stop) { t_stop = &requested; }

ScopedFileCallStop::~ScopedFileCallStop() { t_stop = m_previous; }

const std::atomic<bool>* ScopedFileCallStop::current() { return t_stop; }

struct FileCallThread::Outcome {
  bool done = false;
  std::exception_ptr error;
};

// Shared with the thread, which keeps it for as long as it runs.
struct FileCallThread::Queue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::pair<std::function<void()>, std::shared_ptr<Outcome>>> calls;
  bool closing = false;
  std::string disk;
  bool leftBehind = false; // counted in LeftBehindCalls until the thread ends

  void serve() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return closing || !calls.empty(); });
      if (calls.empty()) {
        if (leftBehind)
          LeftBehindCalls::processWide().remove(disk);
        return;
      }
      auto [call, outcome] = std::move(calls.front());
      calls.pop_front();
      lock.unlock();
      std::exception_ptr error;
      try {
        call();
      } catch (...) {
        error = std::current_exception();
      }
      call = nullptr; // what it owned goes here, away from the lock
      lock.lock();
      outcome->error = error;
      outcome->done = true;
      changed.notify_all();
    }
  }
};

FileCallThread::FileCallThread(const std::atomic<bool>* stop, std::string disk)
    : m_stop(stop), m_disk(std::move(disk)) {}

FileCallThread::~FileCallThread() {
  if (m_queue == nullptr)
    return;
  const std::lock_guard lock(m_queue->mutex);
  m_queue->closing = true;
  m_queue->changed.notify_all();
}

bool FileCallThread::hasThread() {
  if (m_queue != nullptr)
    return true;
  if (m_stop == nullptr || m_threadless)
    return false;
  if (!LeftBehindCalls::processWide().admits(m_disk)) {
    m_gaveUp = true;
    m_refused = true;
    throw FileCallsRefused();
  }
  auto queue = std::make_shared<Queue>();
  queue->disk = m_disk;
  std::optional<std::thread> thread = tryStartThread([queue] { queue->serve(); });
  if (!thread) {
    m_threadless = true;
    return false;
  }
  thread->detach();
  m_queue = std::move(queue);
  return true;
}

std::shared_ptr<FileCallThread::Outcome> FileCallThread::enqueue(std::function<void()> call) {
  auto outcome = std::make_shared<Outcome>();
  const std::lock_guard lock(m_queue->mutex);
  m_queue->calls.emplace_back(std::move(call), outcome);
  m_queue->changed.notify_all();
  return outcome;
}

bool FileCallThread::waitFor(const Outcome& outcome) {
  std::unique_lock lock(m_queue->mutex);
  while (!outcome.done) {
    if (m_stop->load()) {
      m_gaveUp = true;
      if (!m_queue->leftBehind) {
        m_queue->leftBehind = true;
        LeftBehindCalls::processWide().add(m_disk);
      }
      return false;
    }
    m_queue->changed.wait_for(lock, kStopLookInterval);
  }
  return true;
}

void FileCallThread::run(std::function<void()> call) {
  if (m_refused)
    throw FileCallsRefused();
  if (m_gaveUp || (m_stop != nullptr && m_stop->load())) {
    m_gaveUp = true;
    throw FileCallsStopped();
  }
  if (!hasThread()) {
    call();
    return;
  }
  const std::shared_ptr<Outcome> outcome = enqueue(std::move(call));
  if (!waitFor(*outcome))
    throw FileCallsStopped();
  if (outcome->error)
    std::rethrow_exception(outcome->error);
}

void FileCallThread::finish(std::function<void()> call) noexcept {
  // Nothing hangs where no thread was given up: the clean-up is made in place. A save
  // refused makes no call: nothing to clean up on a disk that does not answer.
  bool threaded = false;
  try {
    threaded = !m_refused && hasThread();
  } catch (const FileCallsRefused&) {
  }
  if (m_refused)
    return;
  if (!threaded) {
    call();
    return;
  }
  const std::shared_ptr<Outcome> outcome = enqueue(std::move(call));
  if (!m_gaveUp)
    (void)waitFor(*outcome);
}

} // namespace foliant
