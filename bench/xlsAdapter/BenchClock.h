#pragma once
// Timing and memory figures for the XLS benchmarks.

#include <chrono>
#include <fstream>
#include <string>

namespace foliant::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
inline double StatusMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) {
      return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
  }
  return 0;
}

} // namespace foliant::bench
