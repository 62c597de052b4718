#pragma once
// Helpers of the PDF writer tests: running the outside readers, temporary folders,
// inflating streams, and small documents with deterministic dates.

#include "pdf/PdfDate.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace foliant {

class TPdfDocument;

namespace pdftest {

struct CommandResult {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// Runs `command` through the shell, capturing standard output and standard error.
CommandResult Run(const std::string& command);
std::string Quote(const std::filesystem::path& path);

// A fresh folder under the temporary directory, removed with the object.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] std::filesystem::path File(std::string_view name) const { return m_path / name; }

private:
  std::filesystem::path m_path;
};

inline constexpr TPdfDateTime kFixedDate{2015, 3, 4, 15, 16, 17};

// Saves the document (Begin, flushing nothing, End) to memory with fixed dates.
std::string SaveToString(TPdfDocument& doc);
// Saves through an atomic file writer.
void SaveToFile(TPdfDocument& doc, const std::filesystem::path& path);
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// zlib-format data inflated; throws std::runtime_error when corrupt.
std::string Inflate(std::string_view data);
// The data of every stream in a file (decoded when FlateDecode), concatenated: good enough
// to find content operators in small test files.
std::string AllStreamData(std::string_view pdf);

// The outside readers: each returns an empty string when the file passes, else what they said.
std::string QpdfCheck(const std::filesystem::path& path, const std::string& password = "");
std::string GhostscriptRender(const std::filesystem::path& path, const std::string& password = "");

} // namespace pdftest
} // namespace foliant
