#pragma once
// What one file's property read may spend: bytes read, time, and the reader's stop flag.
// Files that would cost seconds (a download preallocated with zeros, a damaged PDF of a
// gigabyte, a tag that claims hundreds of megabytes) give what fits in the budget and no
// more; a reader that is being closed stops at the next check.
//
// Once spent, a budget stays spent: every later grant is refused at the cost of a flag test,
// so a library that loops over empty reads to the end of a large file runs its loop without
// a system call per step. Whether the read was cut short (cutShort) decides whether its
// values may stand for the file.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace foliant {

class TReadBudget {
public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::uint64_t kDefaultBytes = 16u << 20;
  // Processor time of the reading thread; the wall clock allows ten times as much, for
  // slow disks.
  static constexpr std::chrono::milliseconds kDefaultTime{300};
  static constexpr int kWaitFactor = 10;
  // With slow calls allowed, a read goes on at most this many times its wall-clock time.
  static constexpr int kSlowCallsFactor = 10;

  explicit TReadBudget(std::uint64_t maxBytes = kDefaultBytes, Clock::duration maxTime = kDefaultTime,
                       const std::atomic<bool>* stop = nullptr)
      : TReadBudget(maxBytes, maxTime, waitDeadlineFrom(Clock::now(), maxTime), stop) {}
  // The same with the wall-clock deadline given (a reader in another process that must
  // answer before its caller gives up).
  TReadBudget(std::uint64_t maxBytes, Clock::duration maxTime, Clock::time_point waitDeadline,
              const std::atomic<bool>* stop)
      : m_bytesLeft(maxBytes), m_waitDeadline(waitDeadline), m_stop(stop) { startWorkClock(maxTime); }

  // Out of time, or the reader is stopping: the read gives up with what it has.
  [[nodiscard]] bool exhausted();
  // How many of `wanted` bytes may be read now (0 when exhausted); counts them as read.
  [[nodiscard]] std::uint64_t grant(std::uint64_t wanted);
  // Gives back what was granted but not read (a read that ended early).
  void refund(std::uint64_t bytes) { m_bytesLeft += bytes; }
  [[nodiscard]] std::uint64_t bytesLeft() const { return m_spent ? 0 : m_bytesLeft; }
  // Some read got less than it asked for because of the budget (or markCutShort was called):
  // the values found are not all the file holds.
  [[nodiscard]] bool cutShort() const { return m_cutShort; }
  void markCutShort() { m_cutShort = true; }
  [[nodiscard]] Clock::time_point waitDeadline() const { return m_waitDeadline; }
  // The read waited for its turn (a batch's file while those before it were read): its time
  // starts now, with this wall-clock deadline and `maxTime` of the thread's processor time.
  void restartClocks(Clock::time_point waitDeadline, Clock::duration maxTime) {
    m_waitDeadline = waitDeadline;
    startWorkClock(maxTime);
  }
  // Each read that gets all it asked for, however slowly (a slow share whose calls each
  // answer), gives the file `perCall` more from then on, up to `latest`: the deadline is one
  // per call. A read that trickles in (short reads) does not.
  void allowSlowCalls(Clock::duration perCall, Clock::time_point latest) {
    m_perCall = perCall;
    m_latest = latest;
  }
  // The read must end by `at` if that is sooner (it tries whether a device answers again).
  void capWaitDeadline(Clock::time_point at) { m_waitDeadline = std::min(m_waitDeadline, at); }
  // The wall-clock deadline of a read of processor time `maxTime` whose wait began at `began`.
  [[nodiscard]] static Clock::time_point waitDeadlineFrom(Clock::time_point began, Clock::duration maxTime) {
    return began + kWaitFactor * clamped(maxTime);
  }
  // Processor time left to the reading thread.
  [[nodiscard]] std::chrono::nanoseconds workLeft() const;
  // The reading thread's processor clock. What the thread spends from `since` on, the
  // program's own cost (loading the libraries a read needs), is not counted against the file.
  [[nodiscard]] std::chrono::nanoseconds workClockNow() const;
  void excuseWorkSince(std::chrono::nanoseconds since) { m_workDeadline += workClockNow() - since; }
  // The read waited from `since` (its thread's processor clock from `workSince`) for what was
  // not its read (a helper that never said it was ready): it gets that time back.
  void excuseWaitSince(Clock::time_point since, std::chrono::nanoseconds workSince) {
    const Clock::duration waited = Clock::now() - since;
    m_waitDeadline = m_waitDeadline > Clock::time_point::max() - waited ? Clock::time_point::max() : m_waitDeadline + waited;
    excuseWorkSince(workSince);
  }
  [[nodiscard]] bool stopRequested() const { return m_stop != nullptr && m_stop->load(std::memory_order_relaxed); }

  // pread(2) of up to `length` bytes at `offset`, as far as the budget grants: the bytes read,
  // 0 at the end of the file, on an error or when the budget is spent. A slow file gives
  // what came before the budget ran out.
  std::size_t read(int fd, char* into, std::size_t length, std::uint64_t offset);
  // The same into a string of the bytes read.
  std::string readBytes(int fd, std::uint64_t offset, std::size_t length);

private:
  static Clock::duration clamped(Clock::duration maxTime);
  void startWorkClock(Clock::duration maxTime);
  void spend() { m_spent = m_cutShort = true; }

  std::uint64_t m_bytesLeft;
  clockid_t m_workClock{};
  std::chrono::nanoseconds m_workDeadline{};
  Clock::time_point m_waitDeadline;
  Clock::time_point m_nextWorkCheck{};
  const std::atomic<bool>* m_stop;
  Clock::duration m_perCall{};  // zero: one deadline for the file
  Clock::time_point m_latest{};
  bool m_spent = false;
  bool m_cutShort = false;
};

} // namespace foliant
