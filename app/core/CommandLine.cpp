/*
 * Turns the program's arguments into a CommandLineRequest and builds the console and message
 * texts. ParseCommandLine checks for help and version first. It then needs a switch followed by a
 * path that pathKind reports as a folder; otherwise it fills argumentError with a reason chosen
 * from the argument's shape and from what the path names. CommandLinePathKindOf is the file-system
 * pathKind, and EnvironmentNamesADisplay decides from environment variables whether Qt has a
 * display.
 */
#include "app/core/CommandLine.h"

#include "platform/fs/FileSystemAsk.h"
#include "platform/fs/TZipDirectory.h"
#include "prefs/ProductInfo.h"

#include <string_view>
#include <sys/stat.h>

namespace foliant {
namespace {

// "/y" or "/Y" for letter 'y'.
bool isSwitch(const std::string& argument, char letter) {
  // Only exact two-character arguments count: "/Y" matches 'y' through letter - 'a' + 'A', while
  // "/yes" does not.
  return argument.size() == 2 && argument[0] == '/' && (argument[1] == letter || argument[1] == letter - 'a' + 'A');
}

bool isFolderSwitch(const std::string& argument) { return isSwitch(argument, 'y') || isSwitch(argument, 'n'); }

// "-x", "--x" or "/x" without a further slash: a switch, not a path.
bool looksLikeSwitch(const std::string& argument) {
  if (argument.size() < 2)
    return false;
  if (argument[0] == '-')
    return true;
  // A one-segment name such as "/q" counts as a switch; singleArgumentError asks this only of
  // arguments that name nothing, so an existing "/home" is reported by what it is.
  return argument[0] == '/' && argument.find('/', 1) == std::string::npos;
}

std::string quoted(const std::string& argument) { return "\"" + argument + "\""; }

// Why a path that is no folder cannot be listed.
std::string notAFolderError(const std::string& path, CommandLinePathKind kind) {
  switch (kind) {
  case CommandLinePathKind::ZipFile:
    return quoted(path) + " is a ZIP file, not a folder: choose it in the window's folder tree to browse it.";
  case CommandLinePathKind::NotAFolder: return quoted(path) + " is not a folder.";
  case CommandLinePathKind::Missing:
  case CommandLinePathKind::Folder: break;
  }
  // Missing falls through to the does-not-exist text, and so would Folder, which neither caller
  // passes here.
  return "The folder " + quoted(path) + " does not exist.";
}

// Why a single argument lists nothing.
std::string singleArgumentError(const std::string& argument,
                                const std::function<CommandLinePathKind(const std::string&)>& pathKind) {
  if (isFolderSwitch(argument))
    return "The switch " + quoted(argument) + " needs a folder after it.";
  // An empty argument is taken as missing without asking pathKind.
  const CommandLinePathKind kind = argument.empty() ? CommandLinePathKind::Missing : pathKind(argument);
  // The checks run from a switch alone, to a folder without its switch, to a missing name shaped
  // like a switch: "-v" that names nothing gives "Unknown switch", while an existing "notes.txt"
  // gives "is not a folder".
  if (kind == CommandLinePathKind::Folder)
    return "The folder " + quoted(argument) + " needs a switch before it (/y or /n).";
  if (kind == CommandLinePathKind::Missing && looksLikeSwitch(argument))
    return "Unknown switch " + quoted(argument) + ".";
  return notAFolderError(argument, kind);
}

} // namespace

CommandLinePathKind CommandLinePathKindOf(const std::string& path) {
  if (path.empty()) return CommandLinePathKind::Missing;
  // Asked off the window's thread. A path on a share that does not answer is taken as the
  // folder it was given as: the listing meets it once and says it is unreadable.
  const TAnswer<CommandLinePathKind> kind = askFileSystemFollowing(path, [path] {
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder; any stat failure reads as
    // missing.
    if (::stat(path.c_str(), &info) != 0) return CommandLinePathKind::Missing;
    if (S_ISDIR(info.st_mode)) return CommandLinePathKind::Folder;
    return isZipFile(path) ? CommandLinePathKind::ZipFile : CommandLinePathKind::NotAFolder;
  });
  return kind.known() ? *kind : CommandLinePathKind::Folder;
}

CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments) {
  return ParseCommandLine(arguments, CommandLinePathKindOf);
}

CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments,
                                    const std::function<CommandLinePathKind(const std::string&)>& pathKind) {
  CommandLineRequest request;
  // No arguments: a plain Start request with no folder and no error.
  if (arguments.empty())
    return request;
  const std::string& first = arguments[0];
  // Help and version are recognised only as the first argument, and any later arguments are
  // ignored.
  if (first == "--help" || first == "-h" || first == "/?") {
    request.action = CommandLineAction::Help;
    return request;
  }
  if (first == "--version") {
    request.action = CommandLineAction::Version;
    return request;
  }
  // A single argument can never be a full request, so it always produces an error text.
  if (arguments.size() < 2) {
    request.argumentError = singleArgumentError(first, pathKind);
    return request;
  }
  // An empty second argument is caught before pathKind, so it gets its own message rather than
  // "The folder "" does not exist."
  if (arguments[1].empty()) {
    request.argumentError = "The folder after " + quoted(first) + " is empty.";
    return request;
  }
  // Arguments after the second are not looked at.
  if (const CommandLinePathKind kind = pathKind(arguments[1]); kind != CommandLinePathKind::Folder) {
    request.argumentError = notAFolderError(arguments[1], kind);
    return request;
  }
  // Any switch other than "/y" lists one level deep: the file managers' entries pass "/n".
  request.folder = arguments[1];
  // Only "/y" or "/Y" sets recursive; any other first argument, switch or not, lists one level
  // deep.
  request.recursive = isSwitch(first, 'y');
  return request;
}

bool EnvironmentNamesADisplay(const std::function<const char*(const char*)>& variable) {
  const auto isSet = [&](const char* name) {
    const char* value = variable(name);
    return value != nullptr && *value != '\0';
  };
  // With QT_QPA_PLATFORM unset or empty, either an X11 or a Wayland display variable is enough.
  const char* platforms = variable("QT_QPA_PLATFORM");
  if (platforms == nullptr || *platforms == '\0')
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
  // "wayland;xcb": Qt tries each in turn; "xcb:option" carries options after the colon.
  std::string_view rest(platforms);
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view entry = rest.substr(0, end);
    const std::string_view name = entry.substr(0, entry.find(':'));
    // For each entry, xcb needs DISPLAY, names starting with "wayland" need WAYLAND_DISPLAY, and
    // any other non-empty name such as "offscreen" succeeds at once; empty entries from ";;" are
    // skipped. With "wayland;xcb" and only DISPLAY set, the first entry fails and the second
    // succeeds.
    if (name == "xcb" ? isSet("DISPLAY") : name.starts_with("wayland") ? isSet("WAYLAND_DISPLAY") : !name.empty())
      return true;
    // After the last entry find gives npos and rest becomes empty; a trailing ';' also leaves an
    // empty rest, and either way the loop ends.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  // Every entry named a platform whose variable is unset.
  return false;
}

std::string CommandLineUsage() { return "Usage: foliantpro [/y | /n] FOLDER"; }

std::string CommandLineHelp() {
  return CommandLineUsage() + "\n"
         "       foliantpro\n"
         "Lists a folder's files and prints or exports the list.\n"
         "\n"
         "  /y FOLDER       list FOLDER and all its subfolders\n"
         "  /n FOLDER       list FOLDER one level deep\n"
         "  -h, --help, /?  print this help and exit\n"
         "  --version       print the version and exit\n"
         "\n"
         "With a folder the window lists it, asks where to save the list when the listing\n"
         "ends, saves it in the type chosen for file-manager saves in the settings, and\n"
         "closes. The exit status is 0 when the list was saved or the save was cancelled,\n"
         "1 when saving failed. Without arguments the window opens for you to choose a folder.\n"
         "A wrong argument is named with the usage; without a display the program then ends\n"
         "with status 2.\n"
         "\n"
         "Settings: $XDG_CONFIG_HOME/FoliantPro/FoliantPro.xml (~/.config when unset).\n";
}

// The product name and the version are joined by one space.
std::string CommandLineVersion() { return std::string(kProductName) + " " + std::string(ProgramVersion); }

std::string ArgumentErrorText(const CommandLineRequest& request) {
  // The heading, the reason and the usage line are separated by blank lines.
  return std::string(kSelectedDirectoryError) + "\n\n" + request.argumentError + "\n\n" + CommandLineUsage();
}

} // namespace foliant
