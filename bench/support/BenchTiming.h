#pragma once
// The benchmarks' clocks: a monotonic clock and its readings in seconds, and the processor
// time the process used (all its threads, user and system), which a busy machine disturbs
// much less than the time on the clock.

#include <chrono>

#include <sys/resource.h>

namespace foliant::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

inline double secondsSince(Clock::time_point start) { return seconds(Clock::now() - start); }

inline double processCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto toSeconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

} // namespace foliant::bench
