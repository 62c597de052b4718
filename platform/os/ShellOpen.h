#pragma once
// Opening a file or a link with the program the desktop associates with it.

#include <functional>
#include <string>

namespace foliant {

// Result codes of OpenWithShell; callers treat every code below 33 as a failure.
inline constexpr int kShellOpenOutOfResources = 0;
inline constexpr int kShellOpenFileNotFound = 2;
inline constexpr int kShellOpenPathNotFound = 3;
inline constexpr int kShellOpenAccessDenied = 5;
inline constexpr int kShellOpenActionFailed = 29;
inline constexpr int kShellOpenNoAssociation = 31;
inline constexpr int kShellOpenStarted = 42;

// Told, on a thread of its own, that the opener ended with a failure after OpenWithShell
// had returned: the result code (below 33) for its exit status.
using ShellOpenFailure = std::function<void(int code)>;

// Hands `fileName` (a path, or a URL such as "https://..." or "file:///...") to xdg-open,
// started with an argument list (never through a shell) and `folder` as its working
// folder when one is given. A relative path is taken relative to `folder`. Returns
// kShellOpenStarted once the opener runs; it reports a missing file, a missing working
// folder or a missing opener by the codes above. The opener is not waited for: it may run
// as long as the program it starts. When it ends with a failure status (no program for the
// type, the program failed), `onFailure` is called with the code of that status.
int OpenWithShell(const std::string& fileName, const std::string& folder, ShellOpenFailure onFailure = {});

// The result code for an exit status of xdg-open (0 gives kShellOpenStarted).
[[nodiscard]] int ShellOpenExitCode(int exitStatus);

// The system's text for a result code of OpenWithShell.
[[nodiscard]] std::string ShellOpenErrorText(int code);

} // namespace foliant
