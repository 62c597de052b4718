#pragma once
// The memory figures of the benchmarks, read from /proc/self/status: the resident set
// ("VmRSS") and its high-water mark ("VmHWM"), which resetPeakMemory() brings back down to
// the resident set so that one step's peak can be measured; and what the C library's heap
// holds.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>
#include <string_view>

namespace foliant::bench {

// A field of /proc/self/status ("VmRSS", "VmHWM") in kilobytes; -1 when it is missing.
inline long statusKb(std::string_view field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(prefix))
      return std::atol(line.c_str() + prefix.size());
  return -1;
}

inline double statusMb(std::string_view field) { return static_cast<double>(statusKb(field)) / 1024.0; }

// The C library's heap over all its arenas, in kilobytes: the blocks in use, and the freed
// room it keeps for reuse (resident as far as it was touched, so the resident set counts it).
struct HeapKb {
  long inUse = -1;
  long heldFree = -1;
};
inline HeapKb heapKb() {
#ifdef __GLIBC__
  const struct mallinfo2 info = mallinfo2();
  return {static_cast<long>((info.uordblks + info.hblkhd) / 1024), static_cast<long>(info.fordblks / 1024)};
#else
  return {};
#endif
}

inline void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A field of /proc/PID/status summed over this process's living child processes (the property
// helpers), in kilobytes, and how many there are.
struct ChildrenKb {
  long sum = 0;
  int processes = 0;
};
inline ChildrenKb childrenStatusKb(std::string_view field) {
  ChildrenKb out;
  const long self = ::getpid();
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream status(entry.path() / "status");
    bool child = false;
    long kb = 0;
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("PPid:")) child = std::atol(line.c_str() + 5) == self;
      if (line.starts_with(std::string(field) + ":")) kb = std::atol(line.c_str() + field.size() + 1);
    }
    if (child) {
      out.sum += kb;
      ++out.processes;
    }
  }
  return out;
}

} // namespace foliant::bench
