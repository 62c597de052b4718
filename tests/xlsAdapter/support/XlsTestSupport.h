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
// Python defining print_objects(sheet) for scripts on Debian's xlrd: one line per hyperlink
// ("link" first and last row and column, type, target, description, tip) and per note
// ("note" row, column, text as UTF-8 hex).
[[nodiscard]] std::string XlrdObjectsPrinter();
// Python that checks the file named by the first argument with Debian's olefile (a defect
// raises), prints its stream names ("streams" and the sorted list), then opens it with xlrd
// as `book`, formatting kept and xlrd's messages collected in `log`.
[[nodiscard]] std::string XlrdCheckedBookOpener();
// Python that opens the file named by the first argument with Debian's xlrd as `book`
// (formatting kept when asked), xlrd's messages collected in `log`, its first sheet as `sheet`.
[[nodiscard]] std::string XlrdFirstSheetOpener(bool formattingInfo = false);

// Converts Files with LibreOffice into Format ("fods", or "csv:" with its filter options)
// in Folder, with a private profile and home there so that no user setting or running
// instance takes part. Returns what soffice said when a converted file is missing, else "".
[[nodiscard]] std::string ConvertWithLibreOffice(const std::vector<std::filesystem::path>& files,
                                                 const std::string& format, const std::filesystem::path& folder);

// LibreOffice's CSV export of cells as shown (UTF-8 filter 76, US English 1033, "as shown" on).
inline constexpr const char* kCsvAsShown = "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false";
using Csv = std::vector<std::vector<std::string>>;
// The rows of a CSV file (comma-separated, double quotes around fields that need them).
[[nodiscard]] Csv ReadCsv(const std::filesystem::path& path);

// A fresh folder under the build tree for one test's files.
[[nodiscard]] std::filesystem::path TestFolder(const std::string& name);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
[[nodiscard]] Bytes ReadFile(const std::filesystem::path& path);

// A file a test wrote into a fresh test folder: where it is and what it holds.
struct WrittenFile {
  std::filesystem::path path;
  Bytes bytes;
};
// Runs Write(path) for the file Name in a fresh test folder Folder, then reads the file back.
template <typename Write>
[[nodiscard]] WrittenFile WriteTestFile(const std::string& folder, const std::string& name, Write&& write) {
  WrittenFile written{TestFolder(folder) / name, {}};
  write(written.path);
  written.bytes = ReadFile(written.path);
  return written;
}

// Checks a compound file the way the format requires (MS-CFB): header fields, the DIFAT
// chain, FAT and DIFAT sectors marked as such in the FAT, every used sector referenced by
// exactly one chain or table, chain lengths matching stream sizes, and each storage's
// directory tree in name order. Returns the problems found (empty when sound).
[[nodiscard]] std::vector<std::string> CheckCompoundFile(const Bytes& file);

// Builds a version-3 container holding the given streams under the root; streams below
// 4,096 bytes go into the mini stream.
[[nodiscard]] Bytes BuildTestContainer(const std::vector<std::pair<std::u16string, Bytes>>& streams);

} // namespace foliant::xlstest
