#include "platform/props/TReadBudget.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace foliant {

namespace {

std::chrono::nanoseconds clockNow(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

void TReadBudget::startClocks(Clock::duration maxTime) {
  // A budget of hours is unbounded: clamped so the deadlines cannot overflow.
  const auto time = std::min<Clock::duration>(maxTime, std::chrono::hours(24 * 365));
  if (::pthread_getcpuclockid(::pthread_self(), &m_workClock) != 0)
    m_workClock = CLOCK_MONOTONIC;
  m_workDeadline = clockNow(m_workClock) + std::chrono::duration_cast<std::chrono::nanoseconds>(time);
  m_waitDeadline = Clock::now() + 10 * time;
}

bool TReadBudget::exhausted() const {
  if (m_stop != nullptr && m_stop->load(std::memory_order_relaxed))
    return true;
  return clockNow(m_workClock) >= m_workDeadline || Clock::now() >= m_waitDeadline;
}

std::size_t TReadBudget::read(int fd, char* into, std::size_t length, std::uint64_t offset) {
  const std::uint64_t granted = grant(length);
  std::size_t got = 0;
  while (got < granted) {
    const ssize_t n = ::pread(fd, into + got, static_cast<std::size_t>(granted) - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  refund(granted - got);
  return got;
}

} // namespace foliant
