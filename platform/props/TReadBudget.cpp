#include "platform/props/TReadBudget.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace foliant {

namespace {

// The thread's processor clock is a system call on virtual machines; the wall clock is not.
// So the processor clock is asked at most once per this much wall-clock time.
constexpr auto kWorkCheckInterval = std::chrono::milliseconds(2);

std::chrono::nanoseconds clockNow(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

TReadBudget::Clock::duration TReadBudget::clamped(Clock::duration maxTime) {
  // A budget of hours is unbounded: clamped so the deadlines cannot overflow.
  return std::min<Clock::duration>(maxTime, std::chrono::hours(24 * 365));
}

void TReadBudget::startWorkClock(Clock::duration maxTime) {
  if (::pthread_getcpuclockid(::pthread_self(), &m_workClock) != 0)
    m_workClock = CLOCK_MONOTONIC;
  m_workDeadline = clockNow(m_workClock) + std::chrono::duration_cast<std::chrono::nanoseconds>(clamped(maxTime));
}

std::chrono::nanoseconds TReadBudget::workClockNow() const { return clockNow(m_workClock); }

std::chrono::nanoseconds TReadBudget::workLeft() const {
  return std::max(std::chrono::nanoseconds(0), m_workDeadline - clockNow(m_workClock));
}

bool TReadBudget::exhausted() {
  if (m_spent) return true;
  if (stopRequested()) {
    spend();
    return true;
  }
  const Clock::time_point now = Clock::now();
  if (now >= m_waitDeadline) {
    spend();
    return true;
  }
  if (now >= m_nextWorkCheck) {
    m_nextWorkCheck = now + kWorkCheckInterval;
    if (clockNow(m_workClock) >= m_workDeadline) {
      spend();
      return true;
    }
  }
  return false;
}

std::uint64_t TReadBudget::grant(std::uint64_t wanted) {
  if (exhausted()) return 0;
  if (wanted > m_bytesLeft) {
    m_cutShort = true;
    if (m_bytesLeft == 0) {
      m_spent = true;
      return 0;
    }
  }
  const std::uint64_t granted = std::min(wanted, m_bytesLeft);
  m_bytesLeft -= granted;
  return granted;
}

std::size_t TReadBudget::read(int fd, char* into, std::size_t length, std::uint64_t offset) {
  const std::uint64_t granted = grant(length);
  std::size_t got = 0;
  while (got < granted) {
    const ssize_t n = ::pread(fd, into + got, static_cast<std::size_t>(granted) - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (static_cast<std::size_t>(n) == static_cast<std::size_t>(granted) - got && m_perCall > Clock::duration::zero()) {
      m_waitDeadline = std::max(m_waitDeadline, std::min(m_latest, Clock::now() + m_perCall));
    }
    got += static_cast<std::size_t>(n);
    // A file that trickles in (a slow network share) is read only while the time lasts.
    if (got < granted && exhausted()) break;
  }
  refund(granted - got);
  return got;
}

std::string TReadBudget::readBytes(int fd, std::uint64_t offset, std::size_t length) {
  std::string bytes(length, '\0');
  bytes.resize(read(fd, bytes.data(), length, offset));
  return bytes;
}

} // namespace foliant
