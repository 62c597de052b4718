#pragma once
// The start-up command line: a switch and a folder ("/y" lists recursively, any other
// switch, such as the file manager's "/n", one level deep), or a request for the usage or
// the version, which the program answers on the console without opening a window.

#include <functional>
#include <string>
#include <vector>

namespace foliant {

inline constexpr const char* kSelectedDirectoryError = "Error with Selected Directory";

enum class CommandLineAction {
  Start,    // open the window (listing the folder given, if any)
  Help,     // "--help", "-h" or "/?": print the usage and end
  Version,  // "--version": print the version and end
};

struct CommandLineRequest {
  CommandLineAction action = CommandLineAction::Start;
  // The folder to list at the start; empty for a normal start.
  std::string folder;
  bool recursive = false;
  // Arguments were given but do not name a folder to list: which argument is wrong and
  // why. The user is told and the program starts normally.
  std::string argumentError;

  [[nodiscard]] bool isCommandLineRun() const { return !folder.empty(); }
  [[nodiscard]] bool hasArgumentError() const { return !argumentError.empty(); }
};

// What a path given on the command line names, links followed.
enum class CommandLinePathKind {
  Missing,
  Folder,
  ZipFile,     // a regular file named "*.zip": the window browses it from the folder tree
  NotAFolder,  // any other file, FIFO or device
};
[[nodiscard]] CommandLinePathKind CommandLinePathKindOf(const std::string& path);

// `arguments` without the program name; `pathKind` tells what a path names.
[[nodiscard]] CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments,
                                                  const std::function<CommandLinePathKind(const std::string&)>& pathKind);
// The same over the file system.
[[nodiscard]] CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments);

// Whether the environment gives Qt a display to open: X11 needs $DISPLAY, Wayland
// $WAYLAND_DISPLAY, other platforms named in $QT_QPA_PLATFORM (offscreen, vnc) none.
// `variable` reads one environment variable (nullptr when unset).
[[nodiscard]] bool EnvironmentNamesADisplay(const std::function<const char*(const char*)>& variable);

// The one-line form of a call ("Usage: foliantpro [/y | /n] FOLDER").
[[nodiscard]] std::string CommandLineUsage();
// What "--help" prints: the usage, the switches and what a run with a folder does.
[[nodiscard]] std::string CommandLineHelp();
// What "--version" prints: "FoliantPro 2.1".
[[nodiscard]] std::string CommandLineVersion();
// The message box text for a wrong argument: the program's own heading, what is wrong
// and how to call the program.
[[nodiscard]] std::string ArgumentErrorText(const CommandLineRequest& request);

} // namespace foliant
