#pragma once
// What tests that run outside programs on our output share: a private temporary folder and
// running a command for its output.

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace foliant::testing {

// The standard output of a shell command (empty when it cannot be started).
inline std::string runCommand(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
      out.append(buf, n);
    pclose(p);
  }
  return out;
}

// A folder of its own under the temporary folder, removed with everything in it.
class TempDir {
public:
  explicit TempDir(const std::string& prefix)
      : m_path(std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(m_path);
  }
  ~TempDir() { std::filesystem::remove_all(m_path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
  std::filesystem::path m_path;
};

} // namespace foliant::testing
