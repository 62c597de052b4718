#pragma once
// Opening a file or a link with the program the desktop associates with it.

#include <string>

namespace foliant {

// Result codes of OpenWithShell; callers treat every code below 33 as a failure.
inline constexpr int kShellOpenOutOfResources = 0;
inline constexpr int kShellOpenFileNotFound = 2;
inline constexpr int kShellOpenPathNotFound = 3;
inline constexpr int kShellOpenAccessDenied = 5;
inline constexpr int kShellOpenNoAssociation = 31;
inline constexpr int kShellOpenStarted = 42;

// Hands `fileName` (a path, or a URL such as "https://..." or "file:///...") to xdg-open,
// started with an argument list (never through a shell) and `folder` as its working
// folder when one is given. A relative path is taken relative to `folder`. Returns
// kShellOpenStarted once the opener runs; it reports a missing file, a missing working
// folder or a missing opener by the codes above. The opener is not waited for.
// `showCommand` is accepted for the callers' sake; the desktop decides how windows open.
int OpenWithShell(const std::string& fileName, const std::string& folder, int showCommand = 1);

// The system's text for a result code of OpenWithShell.
[[nodiscard]] std::string ShellOpenErrorText(int code);

} // namespace foliant
