#pragma once
// What the program handed to the desktop's openers (xdg-open, browsers) while a test ran.
// The stand-ins of tests/tools/stand-ins come first on PATH in every test; this object
// gives them a folder of their own to record into and reads what they recorded.

#include "tests/support/EventGuard.h"
#include "tests/support/TestFolders.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace foliant::test {

struct OpenedProgram {
  std::string program;  // the name it was called by: "xdg-open"
  std::string folder;   // its working folder
  std::vector<std::string> arguments;
};

class OpenedPrograms {
public:
  // The stand-ins' folder in the source tree.
  static std::filesystem::path standInFolder() { return FOLIANT_SOURCE_DIR "/tests/tools/stand-ins"; }

  // Records into a folder below `root` while the object lives. The stand-ins go first on
  // PATH here too, so that a test run outside CTest is as safe.
  OpenedPrograms(ScopedEnvironment& env, const std::filesystem::path& root) : m_folder(root / "opened") {
    std::filesystem::create_directories(m_folder);
    env.set("FOLIANT_OPENED_DIR", m_folder.string());
    const char* path = std::getenv("PATH");
    env.set("PATH", standInFolder().string() + ":" + (path ? path : "/usr/bin:/bin"));
  }

  // The calls so far, oldest first.
  [[nodiscard]] std::vector<OpenedProgram> calls() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
      if (entry.path().filename().string().front() != '.')
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<OpenedProgram> calls;
    for (const auto& file : files) {
      const std::string record = readFile(file);
      std::vector<std::string> fields;
      for (std::size_t start = 0, end; (end = record.find('\0', start)) != std::string::npos; start = end + 1)
        fields.push_back(record.substr(start, end - start));
      if (fields.size() < 2)
        continue;
      calls.push_back({fields[0], fields[1], {fields.begin() + 2, fields.end()}});
    }
    return calls;
  }

  // Waits until `count` calls have been recorded (openers are started, not waited for);
  // false after the guard.
  [[nodiscard]] bool waitForCalls(std::size_t count) const {
    return pollUntil([&] { return calls().size() >= count; }, std::chrono::milliseconds(10));
  }

private:
  std::filesystem::path m_folder;
};

} // namespace foliant::test
