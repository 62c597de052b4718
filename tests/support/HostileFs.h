#pragma once
// Runs a program with the misbehaving file system of tests/tools/hostile-fs mounted in a
// mount namespace of its own (the kinds of entries are listed at the top of hostile_fs.cpp).
// The test links foliant_test_hostile_fs; mounting needs root.

#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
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

  // Runs `program` inside the namespace and waits for its end: what it printed as "LABEL:
  // VALUE" lines, by label; all it printed, for a failure's message, in `printed`.
  std::map<std::string, std::string> runProbe(const std::string& program, const std::vector<std::string>& programArguments,
                                               std::string& printed) const {
    std::string command = shellQuoted(launcher());
    for (const std::string& argument : arguments(program, programArguments))
      command += " " + shellQuoted(argument);
    const CommandResult run = runCommandCapturing(command);
    printed = run.out + run.err;
    std::map<std::string, std::string> values;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t colon = line.find(": ");
      if (colon != std::string::npos)
        values[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return values;
  }
};

enum class HungCall { Write, Sync, Rename, Create };

struct HungCallKind {
  HungCall call;
  const char* folder;  // the hostile file system's kind of folder
  const char* kernelCall;  // a function of a waiting thread's kernel stack in that call
};

inline constexpr HungCallKind kHungCalls[] = {
    {HungCall::Write, "hang-write", "fuse_perform_write|fuse_direct_io|fuse_send_write"},
    {HungCall::Sync, "hang-fsync", "fuse_fsync"},
    {HungCall::Rename, "hang-rename", "fuse_rename"},
    {HungCall::Create, "hang-create", "fuse_create_open|fuse_atomic_open"},
};

// How many threads of process `pid` wait on the share in `kind`'s call (their kernel stacks;
// reading them needs root).
inline int threadsWaitingInCall(long pid, const HungCallKind& kind) {
  int waiting = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    const std::string stack = readFile(task.path() / "stack");
    if (stack.find("request_wait_answer") == std::string::npos)
      continue;
    const std::string names = kind.kernelCall;
    for (std::size_t at = 0; at <= names.size();) {
      const std::size_t end = std::min(names.find('|', at), names.size());
      if (stack.find(names.substr(at, end - at)) != std::string::npos) {
        ++waiting;
        break;
      }
      at = end + 1;
    }
  }
  return waiting;
}

inline bool waitsInCall(long pid, const HungCallKind& kind) { return threadsWaitingInCall(pid, kind) > 0; }

} // namespace foliant::test
