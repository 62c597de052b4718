#pragma once
// Template path helpers (no template search path is configured in this program).

#include <string>

namespace foliant {

// True for "/..." and "\..." and for paths with a drive part ("C:...").
[[nodiscard]] bool IsAbsolutePath(const std::string& fileName);

// Finds a template: an absolute FileName must exist; otherwise BasePath + FileName (when
// BasePath is not blank), else the program's folder + FileName. Raises "Can't find the file
// "%s"" when none exists.
void FindTemplateFile(const std::string& basePath, const std::string& fileName, std::string& result);

} // namespace foliant
