#pragma once
// Saving onto a share that stops answering: a call of the file system (a write, a sync, a
// rename, a create) may never return, and nothing can take back the thread that made it.
// While a save runs under a stop (ScopedFileCallStop: a Cancel, a close of the window), its
// calls are made on a thread of their own, FileCallThread, and the save waits for each call
// or for the stop, whichever comes first. A call given up runs on where it hangs; the calls
// queued after it (the save's clean-up) run once it returns, and nothing ever waits for
// that thread, the program's exit included. What such threads hold (the thread, the file's
// descriptor, the block being written) is bounded per disk: where kLeftBehindPerDisk calls
// given up still hang, a new save's calls are refused (FileCallsRefused) until one returns;
// saves on other disks go on as before.

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace foliant {

// Thrown by a save whose stop was asked for while it waited on the file system.
class FileCallsStopped : public std::runtime_error {
public:
  FileCallsStopped() : std::runtime_error("The save was stopped while the file system did not answer") {}
};

// Thrown by a save whose disk does not answer: as many calls given up there as the bound
// allows still hang, and the save makes no call.
class FileCallsRefused : public std::runtime_error {
public:
  FileCallsRefused() : std::runtime_error("the disk has not answered earlier saves, which still wait for it") {}
};

// Calls given up that may hang on one disk at a time.
inline constexpr unsigned kLeftBehindPerDisk = 4;

// Puts `requested` in force on this thread for its lifetime: the saves begun here meanwhile
// heed it (wherever their calls are made from later).
class ScopedFileCallStop {
public:
  explicit ScopedFileCallStop(const std::atomic<bool>& requested);
  ~ScopedFileCallStop();
  ScopedFileCallStop(const ScopedFileCallStop&) = delete;
  ScopedFileCallStop& operator=(const ScopedFileCallStop&) = delete;

  // The stop in force on this thread, or null.
  [[nodiscard]] static const std::atomic<bool>* current();

private:
  const std::atomic<bool>* m_previous;
};

// Makes one save's calls, one after another, on a thread of its own started at the first
// call; without a stop (or without a thread to spare) each call is made in place.
class FileCallThread {
public:
  // `stop` outlives the waits for calls; the thread never reads it. `disk` (diskHolding) is
  // where the calls go (diskHolding, platform/os/MountInfo.h), for the
  // bound of calls left behind.
  FileCallThread(const std::atomic<bool>* stop, std::string disk);
  // The thread ends once its queue is done; nobody waits for it.
  ~FileCallThread();
  FileCallThread(const FileCallThread&) = delete;
  FileCallThread& operator=(const FileCallThread&) = delete;

  // Makes `call` and passes on what it throws. Throws FileCallsStopped, without making it,
  // when the stop was asked for or an earlier call was given up; and when the stop comes
  // while it runs (it runs on, left behind). Throws FileCallsRefused, without making it,
  // when the first call finds the disk's bound of calls left behind reached. `call` owns
  // all it uses.
  void run(std::function<void()> call);
  // Makes `call` (a clean-up) and waits for it unless the stop comes first; after a call
  // was given up it only queues it behind that one. Never throws; `call` must not.
  void finish(std::function<void()> call) noexcept;

  // Whether calls go to a thread of their own (their data must then be owned by them).
  [[nodiscard]] bool separate() const { return m_stop != nullptr; }

private:
  struct Queue;
  struct Outcome;

  // Whether the calls go to the thread (started here at the first call).
  bool hasThread();
  std::shared_ptr<Outcome> enqueue(std::function<void()> call);
  // False when the stop came first.
  bool waitFor(const Outcome& outcome);

  const std::atomic<bool>* m_stop;
  const std::string m_disk;
  std::shared_ptr<Queue> m_queue; // null until the first call
  bool m_threadless = false; // no thread could be started: calls in place
  bool m_gaveUp = false;
  bool m_refused = false; // the disk's bound of calls left behind was reached
};

} // namespace foliant
