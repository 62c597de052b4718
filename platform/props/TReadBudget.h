#pragma once
// What one file's property read may spend: bytes read, time, and the reader's stop flag.
// Files that would cost seconds (a download preallocated with zeros, a damaged PDF of a
// gigabyte, a tag that claims hundreds of megabytes) give what fits in the budget and no
// more; a reader that is being closed stops at the next check.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>

namespace foliant {

class TReadBudget {
public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::uint64_t kDefaultBytes = 16u << 20;
  static constexpr std::chrono::milliseconds kDefaultTime{300};

  explicit TReadBudget(std::uint64_t maxBytes = kDefaultBytes, Clock::duration maxTime = kDefaultTime,
                       const std::atomic<bool>* stop = nullptr)
      : m_bytesLeft(maxBytes), m_stop(stop) { startClocks(maxTime); }

  // Out of time, or the reader is stopping: the read gives up with what it has.
  [[nodiscard]] bool exhausted() const;
  // How many of `wanted` bytes may be read now (0 when exhausted); counts them as read.
  [[nodiscard]] std::uint64_t grant(std::uint64_t wanted) {
    if (exhausted()) return 0;
    const std::uint64_t granted = wanted < m_bytesLeft ? wanted : m_bytesLeft;
    m_bytesLeft -= granted;
    return granted;
  }
  // Gives back what was granted but not read (a read that ended early).
  void refund(std::uint64_t bytes) { m_bytesLeft += bytes; }
  [[nodiscard]] std::uint64_t bytesLeft() const { return m_bytesLeft; }

  // pread(2) of up to `length` bytes at `offset`, as far as the budget grants: the bytes read,
  // 0 at the end of the file, on an error or when the budget is spent.
  std::size_t read(int fd, char* into, std::size_t length, std::uint64_t offset);

private:
  void startClocks(Clock::duration maxTime);

  std::uint64_t m_bytesLeft;
  clockid_t m_workClock{};
  std::chrono::nanoseconds m_workDeadline{};
  Clock::time_point m_waitDeadline;
  const std::atomic<bool>* m_stop;
};

} // namespace foliant
