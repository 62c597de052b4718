#pragma once
// Driving the real program on a private X server (tests run through
// tests/tools/with-xvfb.sh --wm): start it, find its windows by title with xdotool, wait
// for it to end.

#include "tests/support/EventGuard.h"
#include "tests/support/TestProcess.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace foliant::test {

inline std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The id of a visible window whose whole title matches `pattern` now; empty when none.
inline std::string visibleWindow(const std::string& pattern) {
  return firstLine(runCommand("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null"));
}

// The id of a visible window whose whole title matches `pattern`, once there is one; empty
// when none came within the guard.
inline std::string waitForWindow(const std::string& pattern) {
  std::string id;
  (void)pollUntil([&] { return !(id = visibleWindow(pattern)).empty(); }, std::chrono::milliseconds(50));
  return id;
}

// Types `path` into the file dialog `dialog` (a window id) and accepts it.
inline void acceptFileDialogWith(const std::string& dialog, const std::filesystem::path& path) {
  runCommand("xdotool windowactivate --sync " + dialog + " key --clearmodifiers ctrl+a");
  runCommand("xdotool type --delay 2 " + shellQuoted(path));
  runCommand("xdotool key --clearmodifiers Return");
}

// Waits until no visible window's title matches `pattern`; false after the guard.
[[nodiscard]] inline bool waitForWindowToGo(const std::string& pattern) {
  return pollUntil([&] { return visibleWindow(pattern).empty(); }, std::chrono::milliseconds(50));
}

// The program started with its arguments, its standard error into a file; killed when the
// object goes while it still runs.
class SpawnedProgram {
public:
  SpawnedProgram() = default;
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;
  ~SpawnedProgram() { kill(); }

  // False when it could not be started. It runs in `workingFolder` when one is given.
  bool start(const std::string& program, std::vector<std::string> arguments, const std::filesystem::path& stderrFile,
             const std::filesystem::path& workingFolder = {}) {
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!workingFolder.empty())
      posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    const bool started = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started;
  }

  // Waits for the program to end; its exit status, or -1 (also when it did not end within
  // the guard).
  int waitForExit() {
    int exitStatus = -1;
    (void)pollUntil(
        [&] {
          int status = 0;
          if (m_pid <= 0 || ::waitpid(m_pid, &status, WNOHANG) != m_pid)
            return m_pid <= 0;
          m_pid = -1;
          exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
          return true;
        },
        std::chrono::milliseconds(50));
    return exitStatus;
  }

  [[nodiscard]] pid_t pid() const { return m_pid; }
  // The caller reaped the program itself.
  void forget() { m_pid = -1; }

  void kill() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
      m_pid = -1;
    }
  }

private:
  pid_t m_pid = -1;
};

} // namespace foliant::test
