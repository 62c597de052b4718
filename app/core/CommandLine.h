#pragma once
// The start-up command line: a switch and a folder ("/y" lists recursively, any other
// switch, such as the file manager's "/n", one level deep).

#include <functional>
#include <string>
#include <vector>

namespace foliant {

inline constexpr const char* kSelectedDirectoryError = "Error with Selected Directory";

struct CommandLineRequest {
  // The folder to list at the start; empty for a normal start.
  std::string folder;
  bool recursive = false;
  // Arguments were given but the second one is missing or names no folder: the user is
  // told ("Error with Selected Directory") and the program starts normally.
  bool folderError = false;

  [[nodiscard]] bool isCommandLineRun() const { return !folder.empty(); }
};

// `arguments` without the program name.
[[nodiscard]] CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments,
                                                  const std::function<bool(const std::string&)>& folderExists);

} // namespace foliant
