#pragma once
// A TDirTreeScanner run on a worker thread of its own, so that the window stays responsive:
// the window starts a job, polls finished() (or waits), and takes the result on its thread.
//
// The worker first asks whether the folder is one (askFileSystemAbout: a share that does not
// answer is "not known", never "no folder"), then scans. Each call of the scan is watched:
// one that hangs past `Config::hungCallLimit` (after a stop, past `Config::stopGrace`) is
// given up by supervise() or take(), its thread left behind (bounded per device through
// THungCalls), and the scan goes on, or ends after a stop, on another thread. Nothing ever
// waits for a thread that is in a call: the destructor and a stop leave it behind.

#include "output/dirtree/TDirTreeCallWatch.h"
#include "output/dirtree/TDirTreeScanner.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>

namespace foliant {

class TDirTreeScanJob {
public:
  struct Config {
    std::chrono::nanoseconds hungCallLimit;
    // A call still under way this long after a stop is given up.
    std::chrono::nanoseconds stopGrace = std::chrono::milliseconds(200);
    std::shared_ptr<THungCalls> hungCalls; // null: the process's
    Config();
  };

  // Starts at once. `reader` null: the real file system.
  explicit TDirTreeScanJob(TDirTreeScanOptions options, std::shared_ptr<IFolderReader> reader = nullptr,
                           Config config = {});
  // Stops the scan; waits for nothing.
  ~TDirTreeScanJob();
  TDirTreeScanJob(const TDirTreeScanJob&) = delete;
  TDirTreeScanJob& operator=(const TDirTreeScanJob&) = delete;

  // Asks the worker to stop at the next entry; the result then holds the tree so far.
  void stop();
  [[nodiscard]] bool stopped() const;
  [[nodiscard]] bool finished() const;
  // The folder is known to be one and its scan has begun.
  [[nodiscard]] bool scanning() const;
  // The folder was asked about but is no folder (nothing was scanned).
  [[nodiscard]] bool noFolder() const;
  // Gives up the scan's call under way when it has hung (never waits); call it now and then.
  void supervise();
  // Waits for the end of the scan, supervising it, and hands over its result (once);
  // rethrows what ended the scan when it failed as a whole (out of memory).
  [[nodiscard]] TDirTreeScanResult take();

private:
  struct State;
  std::shared_ptr<State> m_state;
};

} // namespace foliant
