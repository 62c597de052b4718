#pragma once
// Running outside programs from tests (the readers that check our output): a command's
// output, or its exit code with both of its output streams; quoting paths for the shell.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace foliant::test {

// `path` in single quotes for /bin/sh, whatever it holds.
inline std::string shellQuoted(const std::filesystem::path& path) {
  std::string quoted = "'";
  for (const char c : path.string()) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

struct CommandResult {
  int exitCode = -1; // -1 when the command could not be started or did not exit
  std::string out;
  std::string err;
};

namespace detail {

// Reads the standard output of a started command to its end; its wait status.
inline int readToEnd(FILE* pipe, std::string& out) {
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    out.append(buffer, n);
  return ::pclose(pipe);
}

} // namespace detail

// The standard output of a shell command (empty when it cannot be started); its standard
// error goes where the test's goes unless the command redirects it.
inline std::string runCommand(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r"))
    detail::readToEnd(pipe, out);
  return out;
}

// Runs a shell command (arguments already quoted): its exit code, standard output and
// standard error (of the command's last part, where the redirection is appended).
inline CommandResult runCommandCapturing(const std::string& command) {
  CommandResult result;
  std::string errPath = (std::filesystem::temp_directory_path() / "foliant-stderr-XXXXXX").string();
  const int errFd = ::mkstemp(errPath.data());
  if (errFd < 0)
    return result;
  ::close(errFd);
  if (FILE* pipe = ::popen((command + " 2>" + shellQuoted(errPath)).c_str(), "r")) {
    const int status = detail::readToEnd(pipe, result.out);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::ifstream err(errPath, std::ios::binary);
  std::ostringstream errText;
  errText << err.rdbuf();
  result.err = std::move(errText).str();
  std::filesystem::remove(errPath);
  return result;
}

} // namespace foliant::test
