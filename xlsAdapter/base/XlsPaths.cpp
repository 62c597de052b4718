/*
 * Resolves a template file name to an existing regular file. An absolute name is checked as it
 * stands. A relative one is joined to the trimmed base path or, when that is blank, to the folder
 * of the running executable. A miss raises CantFindFile with the path that was tried.
 */
#include "xlsAdapter/base/XlsPaths.h"

#include "xlsAdapter/base/EExcelException.h"

#include <filesystem>
#include <system_error>

namespace foliant {
namespace {

// Only regular files count; directories and any filesystem error give false instead of throwing.
bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // When /proc/self/exe can't be read, the empty path makes the candidate plain fileName, which
  // then resolves against the current directory.
  return error ? std::filesystem::path{} : exe.parent_path();
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

bool IsAbsolutePath(const std::string& fileName) {
  if (fileName.empty()) {
    return false;
  }
  if (fileName[0] == '/' || fileName[0] == '\\') {
    return true;
  }
  return fileName.size() >= 2 && fileName[1] == ':';
}

void FindTemplateFile(const std::string& basePath, const std::string& fileName, std::string& result) {
  if (IsAbsolutePath(fileName)) {
    if (!Exists(fileName)) {
      RaiseXls(TXlsMessage::CantFindFile, {fileName});
    }
    result = fileName;
    return;
  }
  const std::string base = Trimmed(basePath);
  const std::filesystem::path candidate =
      base.empty() ? ProgramFolder() / fileName : std::filesystem::path(base) / fileName;
  if (!Exists(candidate)) {
    RaiseXls(TXlsMessage::CantFindFile, {candidate.string()});
  }
  result = candidate.string();
}

} // namespace foliant
