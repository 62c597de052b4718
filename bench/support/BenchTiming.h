#pragma once
// The benchmarks' clock: a monotonic clock and its readings in seconds.

#include <chrono>

namespace foliant::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

inline double secondsSince(Clock::time_point start) { return seconds(Clock::now() - start); }

} // namespace foliant::bench
