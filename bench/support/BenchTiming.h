#pragma once
// The benchmarks' clocks: a monotonic clock and its readings in seconds, and the processor
// time the process used (all its threads, user and system), which a busy machine disturbs
// much less than the time on the clock.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace foliant::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

inline double secondsSince(Clock::time_point start) { return seconds(Clock::now() - start); }

// A run's seconds on the clock and in processor time; negative when it did not happen.
struct RunTimes {
  double wall = 1e9;
  double cpu = 1e9;
  // Keeps the best of several runs, field by field.
  void keepBest(const RunTimes& other) {
    wall = std::min(wall, other.wall);
    cpu = std::min(cpu, other.cpu);
  }
};

// Runs a peer's benchmark script (a shell command line) that prints its two times; {-1, -1}
// when it printed anything else ("missing" for a peer that is not installed).
inline RunTimes peerTimes(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return {-1, -1};
  RunTimes times{-1, -1};
  if (std::fscanf(pipe, "%lf %lf", &times.wall, &times.cpu) != 2)
    times = {-1, -1};
  ::pclose(pipe);
  return times;
}

// The median of a few repeats (the mean of the middle two for an even count).
inline double median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double processCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto toSeconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

// The runs of one contender in an interleaved comparison, printed as best and median.
struct TimedSeries {
  const char* name;
  std::vector<double> wall, cpu;
  void add(const RunTimes& t) {
    if (t.wall < 0) return;
    wall.push_back(t.wall);
    cpu.push_back(t.cpu);
  }
  void print() const {
    if (wall.empty()) return;
    std::printf("  %-8s best %.3f s, median %.3f s   processor: best %.3f s, median %.3f s\n", name,
                *std::min_element(wall.begin(), wall.end()), median(wall),
                *std::min_element(cpu.begin(), cpu.end()), median(cpu));
  }
};

} // namespace foliant::bench
