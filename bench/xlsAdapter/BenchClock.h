#pragma once
// Timing and memory figures for the XLS benchmarks.

#include "bench/support/ProcessMemory.h"

#include <chrono>

namespace foliant::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

} // namespace foliant::bench
