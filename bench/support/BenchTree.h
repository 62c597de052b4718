#pragma once
// The listing benchmarks' folder trees (tools/make_tree.py) and their common peer: find(1)
// printing each entry's path, size and modification time, the facts a file list holds.
// Users of this header define FOLIANT_SOURCE_DIR.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/BenchTiming.h"

namespace foliant::bench {

// Makes `tree` with about `files` files (and the hostile names with `odd`) unless an earlier
// run made it. False when it cannot be made.
inline bool ensureTree(const std::string& tree, const std::string& files, bool odd) {
  struct stat st {};
  if (stat((tree + (odd ? "/odd" : "/dir0_0")).c_str(), &st) == 0) return true;
  std::string script = std::string(FOLIANT_SOURCE_DIR) + "/../shared/tools/make_tree.py";
  if (access(script.c_str(), R_OK) != 0) script = std::string(FOLIANT_SOURCE_DIR) + "/tools/make_tree.py";
  const std::string make =
      "/usr/bin/python3 '" + script + "' '" + tree + "' " + files + (odd ? " --odd" : "") + " >/dev/null";
  std::printf("making the tree: %s\n", make.c_str());
  std::fflush(stdout);
  return std::system(make.c_str()) == 0;
}

// The seconds on the clock and in processor time (its shell's included) that find(1) takes
// to print the tree's path, size and time of every entry; {-1, -1} when it cannot be run.
inline RunTimes findTimes(const std::string& tree) {
  const std::string command = "find '" + tree + "' -printf '%p\\t%s\\t%T@\\n' > /dev/null 2>&1";
  const auto childrenCpuSeconds = [] {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  };
  const double cpuBefore = childrenCpuSeconds();
  const Clock::time_point start = Clock::now();
  if (std::system(command.c_str()) == -1) return {-1, -1};
  return {secondsSince(start), childrenCpuSeconds() - cpuBefore};
}

// Seconds find(1) takes on the clock, as findTimes; -1 when it cannot be run.
inline double timeFind(const std::string& tree) { return findTimes(tree).wall; }

} // namespace foliant::bench
