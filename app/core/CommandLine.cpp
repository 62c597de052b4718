#include "app/core/CommandLine.h"

#include "prefs/ProductInfo.h"

namespace foliant {
namespace {

// "/y" or "/Y" for letter 'y'.
bool isSwitch(const std::string& argument, char letter) {
  return argument.size() == 2 && argument[0] == '/' && (argument[1] == letter || argument[1] == letter - 'a' + 'A');
}

bool isFolderSwitch(const std::string& argument) { return isSwitch(argument, 'y') || isSwitch(argument, 'n'); }

// "-x", "--x" or "/x" without a further slash: a switch, not a path.
bool looksLikeSwitch(const std::string& argument) {
  if (argument.size() < 2)
    return false;
  if (argument[0] == '-')
    return true;
  return argument[0] == '/' && argument.find('/', 1) == std::string::npos;
}

std::string quoted(const std::string& argument) { return "\"" + argument + "\""; }

// Why a single argument lists nothing.
std::string singleArgumentError(const std::string& argument,
                                const std::function<bool(const std::string&)>& folderExists) {
  if (isFolderSwitch(argument))
    return "The switch " + quoted(argument) + " needs a folder after it.";
  if (!argument.empty() && folderExists(argument))
    return "The folder " + quoted(argument) + " needs a switch before it (/y or /n).";
  if (looksLikeSwitch(argument))
    return "Unknown switch " + quoted(argument) + ".";
  return "The folder " + quoted(argument) + " does not exist.";
}

} // namespace

CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments,
                                    const std::function<bool(const std::string&)>& folderExists) {
  CommandLineRequest request;
  if (arguments.empty())
    return request;
  const std::string& first = arguments[0];
  if (first == "--help" || first == "-h" || first == "/?") {
    request.action = CommandLineAction::Help;
    return request;
  }
  if (first == "--version") {
    request.action = CommandLineAction::Version;
    return request;
  }
  if (arguments.size() < 2) {
    request.argumentError = singleArgumentError(first, folderExists);
    return request;
  }
  if (arguments[1].empty()) {
    request.argumentError = "The folder after " + quoted(first) + " is empty.";
    return request;
  }
  if (!folderExists(arguments[1])) {
    request.argumentError = "The folder " + quoted(arguments[1]) + " does not exist.";
    return request;
  }
  // Any switch other than "/y" lists one level deep: the file managers' entries pass "/n".
  request.folder = arguments[1];
  request.recursive = isSwitch(first, 'y');
  return request;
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
         "\n"
         "Settings: $XDG_CONFIG_HOME/FoliantPro/FoliantPro.xml (~/.config when unset).\n";
}

std::string CommandLineVersion() { return std::string(kProductName) + " " + std::string(ProgramVersion); }

std::string ArgumentErrorText(const CommandLineRequest& request) {
  return std::string(kSelectedDirectoryError) + "\n\n" + request.argumentError + "\n\n" + CommandLineUsage();
}

} // namespace foliant
