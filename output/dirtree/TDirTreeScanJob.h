#pragma once
// A TDirTreeScanner run on a worker thread of its own, so that the window stays responsive:
// the window starts a job, polls finished() (or waits), and takes the result on its thread.

#include "output/dirtree/TDirTreeScanner.h"

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace foliant {

class TDirTreeScanJob {
public:
  // Starts scanning at once. `reader` null: the real file system.
  explicit TDirTreeScanJob(TDirTreeScanOptions options, std::shared_ptr<IFolderReader> reader = nullptr);
  // Stops the scan and waits for the worker.
  ~TDirTreeScanJob();
  TDirTreeScanJob(const TDirTreeScanJob&) = delete;
  TDirTreeScanJob& operator=(const TDirTreeScanJob&) = delete;

  // Asks the worker to stop at the next entry; the result then holds the tree so far.
  void stop() { m_stop.store(true, std::memory_order_relaxed); }
  [[nodiscard]] bool finished() const { return m_finished.load(std::memory_order_acquire); }
  // Waits for the end of the scan and hands over its result (once); rethrows what ended
  // the scan when it failed as a whole (out of memory).
  [[nodiscard]] TDirTreeScanResult take();

private:
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_finished{false};
  TDirTreeScanResult m_result;
  std::exception_ptr m_error;
  std::thread m_worker;
};

} // namespace foliant
