#pragma once
// Driving the real program on a private X server (tests run through
// tests/tools/with-xvfb.sh --wm): start it, find its windows by title with xdotool, wait
// for it to end.

#include "tests/support/TestProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace foliant::test {

inline std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The id of a visible window whose whole title matches `pattern`, waiting up to `seconds`.
inline std::string waitForWindow(const std::string& pattern, int seconds = 20) {
  for (int i = 0; i < seconds * 20; ++i) {
    const std::string id = firstLine(runCommand("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null"));
    if (!id.empty())
      return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

// The program started with its arguments, its standard error into a file; killed when the
// object goes while it still runs.
class SpawnedProgram {
public:
  SpawnedProgram() = default;
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;
  ~SpawnedProgram() { kill(); }

  // False when it could not be started.
  bool start(const std::string& program, std::vector<std::string> arguments, const std::filesystem::path& stderrFile) {
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool started = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started;
  }

  // Waits up to `seconds` for the program to end; its exit status, or -1.
  int waitForExit(int seconds = 30) {
    for (int i = 0; m_pid > 0 && i < seconds * 20; ++i) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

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
