#pragma once
// Helpers for the XLS engine's tests: hashing, running outside readers, a structural
// checker of compound files and a small builder of test containers.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foliant::xlstest {

using Bytes = std::vector<std::uint8_t>;

[[nodiscard]] std::string Sha256Hex(const Bytes& bytes);
// The bytes of a text as lower-case hex digits (how tests compare texts a reader printed).
[[nodiscard]] std::string TextHex(std::string_view text);

struct CommandResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};
// Runs a shell command line and collects its output.
[[nodiscard]] CommandResult RunCommand(const std::string& commandLine);
// Runs Debian's Python on a script with arguments; the script is written to a temp file.
[[nodiscard]] CommandResult RunSystemPython(const std::string& script, const std::vector<std::string>& args);
[[nodiscard]] bool SystemPythonHas(const std::string& module);
// Python defining print_objects(sheet) for scripts on Debian's xlrd: one line per hyperlink
// ("link" first and last row and column, type, target, description, tip) and per note
// ("note" row, column, text as UTF-8 hex).
[[nodiscard]] std::string XlrdObjectsPrinter();

// A fresh folder under the build tree for one test's files.
[[nodiscard]] std::filesystem::path TestFolder(const std::string& name);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
[[nodiscard]] Bytes ReadFile(const std::filesystem::path& path);

// Checks a compound file the way the format requires (MS-CFB): header fields, the DIFAT
// chain, FAT and DIFAT sectors marked as such in the FAT, every used sector referenced by
// exactly one chain or table, chain lengths matching stream sizes, and each storage's
// directory tree in name order. Returns the problems found (empty when sound).
[[nodiscard]] std::vector<std::string> CheckCompoundFile(const Bytes& file);

// Builds a version-3 container holding the given streams under the root; streams below
// 4,096 bytes go into the mini stream.
[[nodiscard]] Bytes BuildTestContainer(const std::vector<std::pair<std::u16string, Bytes>>& streams);

} // namespace foliant::xlstest
