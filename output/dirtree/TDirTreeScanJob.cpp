#include "output/dirtree/TDirTreeScanJob.h"

#include "platform/base/ThreadStart.h"
#include "platform/fs/FileSystemAsk.h"
#include "platform/os/FileChecks.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <utility>

namespace foliant {

enum class ScanPhase { Checking, Scanning, Finished };

struct TDirTreeScanJob::State {
  State(TDirTreeScanOptions options, std::shared_ptr<IFolderReader> reader, Config config)
      : config(std::move(config)), folder(options.folder), watch(this->config.hungCalls),
        scanner(std::move(options), std::move(reader)) {
    scanner.watchCalls(&watch);
  }

  // The scan from where it is, on the calling thread; a thread left behind returns here.
  void work(bool begin);
  void finish();
  // Runs the scan from where it is on a thread of its own (here when none can be had).
  static void start(const std::shared_ptr<State>& self, bool begin);
  static void run(const std::shared_ptr<State>& self, bool begin);

  const Config config;
  const std::string folder;
  std::atomic<bool> stop{false};
  std::atomic<ScanPhase> phase{ScanPhase::Checking};
  std::atomic<bool> noFolder{false};
  TDirTreeCallWatch watch;
  TDirTreeScanner scanner;
  TDirTreeScanResult result;
  std::exception_ptr error;
  std::mutex mutex;
  std::condition_variable ended;
};

TDirTreeScanJob::Config::Config() : hungCallLimit(kHungCallLimit) {}

void TDirTreeScanJob::State::work(bool begin) {
  if (begin) {
    // Whether the folder is one is the first question to its device, asked as any other.
    const TAnswer<bool> isFolder =
        askFileSystemAbout(folder, [path = folder] { return FolderExists(path); }, config.hungCallLimit);
    if (isFolder.known() && !*isFolder) {
      noFolder.store(true, std::memory_order_release);
      finish();
      return;
    }
    if (!isFolder.known()) {
      // Not known: reported as a folder that was not read.
      result.tree = std::make_shared<TDirTree>();
      result.unreadableFolders = 1;
      result.firstUnreadableFolder = folder;
      result.firstUnreadableError = ETIMEDOUT;
      result.tree->finish();
      phase.store(ScanPhase::Scanning, std::memory_order_release);
      finish();
      return;
    }
    phase.store(ScanPhase::Scanning, std::memory_order_release);
    scanner.begin(stop);
  }
  scanner.proceed();
  result = scanner.finish();
  finish();
}

void TDirTreeScanJob::State::finish() {
  {
    std::lock_guard lock(mutex);
    phase.store(ScanPhase::Finished, std::memory_order_release);
  }
  ended.notify_all();
}

void TDirTreeScanJob::State::run(const std::shared_ptr<State>& self, bool begin) {
  try {
    self->work(begin);
  } catch (const TDirTreeCallWatch::LeftBehind&) {
    // This thread's call was given up: the scan went on without it.
  } catch (...) {
    // Out of memory or too many entries: handed to the window's thread with the result.
    self->error = std::current_exception();
    self->finish();
  }
}

void TDirTreeScanJob::State::start(const std::shared_ptr<State>& self, bool begin) {
  // The thread holds the state: a thread left behind in a call outlives the job.
  std::optional<std::thread> worker = tryStartThread([self, begin] { run(self, begin); });
  if (worker) {
    worker->detach();
    return;
  }
  if (begin) {
    // The scan would hold the window: the process is out of threads, said as the failure.
    self->error = std::make_exception_ptr(std::system_error(EAGAIN, std::generic_category(), "starting the folder scan"));
    self->finish();
    return;
  }
  // Going on after a given-up call: the tree so far is the result.
  self->stop.store(true, std::memory_order_relaxed);
  run(self, false);
}

TDirTreeScanJob::TDirTreeScanJob(TDirTreeScanOptions options, std::shared_ptr<IFolderReader> reader, Config config) {
  if (!config.hungCalls)
    config.hungCalls = THungCalls::processWide();
  m_state = std::make_shared<State>(std::move(options), std::move(reader), std::move(config));
  State::start(m_state, true);
}

TDirTreeScanJob::~TDirTreeScanJob() { stop(); }

void TDirTreeScanJob::stop() { m_state->stop.store(true, std::memory_order_relaxed); }

bool TDirTreeScanJob::stopped() const { return m_state->stop.load(std::memory_order_relaxed); }

bool TDirTreeScanJob::finished() const { return m_state->phase.load(std::memory_order_acquire) == ScanPhase::Finished; }

bool TDirTreeScanJob::scanning() const { return m_state->phase.load(std::memory_order_acquire) != ScanPhase::Checking; }

bool TDirTreeScanJob::noFolder() const { return finished() && m_state->noFolder.load(std::memory_order_acquire); }

void TDirTreeScanJob::supervise() {
  State& state = *m_state;
  if (state.phase.load(std::memory_order_acquire) != ScanPhase::Scanning)
    return;
  const auto limit = stopped() ? state.config.stopGrace : state.config.hungCallLimit;
  if (state.watch.giveUpIfHung(limit, [&] { return state.scanner.releaseHandleInUse(); })) {
    state.scanner.recoverFromGivenUpCall();
    State::start(m_state, false);
  }
}

TDirTreeScanResult TDirTreeScanJob::take() {
  State& state = *m_state;
  std::unique_lock lock(state.mutex);
  while (state.phase.load(std::memory_order_acquire) != ScanPhase::Finished) {
    const auto limit = stopped() ? state.config.stopGrace : state.config.hungCallLimit;
    const auto hungAt = state.watch.hungAt(limit);
    // Between calls the scan is not judged: look again a little later.
    state.ended.wait_until(lock, hungAt ? *hungAt : TDirTreeCallWatch::Clock::now() + limit / 8);
    lock.unlock();
    supervise();
    lock.lock();
  }
  if (state.error)
    std::rethrow_exception(std::exchange(state.error, nullptr));
  return std::move(state.result);
}

} // namespace foliant
