#pragma once
// Runs a program with the misbehaving file system of tests/tools/hostile-fs mounted in a
// mount namespace of its own (the kinds of entries are listed at the top of hostile_fs.cpp).
// The test links foliant_test_hostile_fs; mounting needs root.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace foliant::test {

struct HostileFs {
  std::filesystem::path source;      // the folder mirrored, filled by the test
  std::filesystem::path mountPoint;  // an empty folder inside the test's folder
  double lookupSeconds = 2;          // what each question about a name in slow-lookup* takes

  // The program to start, hostile_fs itself, and its arguments that run `program` with
  // `arguments` inside the namespace; ending hostile_fs ends the program.
  [[nodiscard]] static std::string launcher() { return FOLIANT_HOSTILE_FS; }
  [[nodiscard]] std::vector<std::string> arguments(const std::string& program,
                                                   const std::vector<std::string>& programArguments) const {
    std::vector<std::string> all = {"--lookup-seconds", std::to_string(lookupSeconds), source.string(),
                                    mountPoint.string(), "--", program};
    all.insert(all.end(), programArguments.begin(), programArguments.end());
    return all;
  }
};

} // namespace foliant::test
