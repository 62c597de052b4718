/*
 * Builds and writes a desktop entry that starts a target program. Both the file name and the
 * fallback Name come from entryName. CreateShortcut checks its inputs, quotes the target and each
 * argument into the Exec line, and drops optional keys whose value is empty. It then writes the
 * file atomically and marks it executable.
 */
#include "platform/os/DesktopShortcut.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/DesktopEntryText.h"

#include <filesystem>
#include <sys/stat.h>

namespace foliant {
namespace {

std::string upperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string entryName(const std::filesystem::path& target) {
  // The extension is compared after ASCII upper-casing, so "App.EXE" and "App.exe" both give
  // "App"; any other extension, or none, keeps the whole file name.
  return upperAscii(target.extension().string()) == ".EXE" ? target.stem().string() : target.filename().string();
}

} // namespace

std::string ShortcutFileName(const std::string& target) {
  return entryName(std::filesystem::path(target)) + ".desktop";
}

bool CreateShortcut(const std::string& target, const std::string& folder, const std::vector<std::string>& arguments,
                    const ShortcutLabel& label) {
  const std::filesystem::path targetPath(target);
  // A target such as "/opt/tools/" has no file name and would yield an entry named just
  // ".desktop", so it is refused.
  if (target.empty() || folder.empty() || !targetPath.has_filename())
    return false;
  const std::filesystem::path entry = std::filesystem::path(folder) / ShortcutFileName(target);
  std::string exec = DesktopExecArgument(target);
  for (const std::string& argument : arguments)
    exec += " " + DesktopExecArgument(argument);
  const auto optionalKey = [](const char* key, const std::string& value) {
    // An empty value gives no line at all, not a key with an empty value.
    return value.empty() ? std::string() : key + DesktopEntryString(value) + "\n";
  };
  const std::string content = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Version=1.0\n"
                              "Name=" + DesktopEntryString(label.name.empty() ? entryName(targetPath) : label.name) + "\n" +
                              optionalKey("GenericName=", label.genericName) +
                              optionalKey("Comment=", label.comment) +
                              optionalKey("Icon=", label.icon) +
                              "Exec=" + exec + "\n"
                              "Path=" + DesktopEntryString(targetPath.parent_path().string()) + "\n"
                              "Terminal=false\n" +
                              optionalKey("Categories=", label.categories) +
                              optionalKey("Keywords=", label.keywords) +
                              optionalKey("StartupWMClass=", label.wmClass);
  try {
    // Any std::exception from creating the folder or writing the file becomes false.
    std::filesystem::create_directories(folder);
    writeFileAtomically(entry, content);
  } catch (const std::exception&) {
    return false;
  }
  // File managers start desktop entries from the desktop only when they are executable.
  ::chmod(entry.c_str(), 0755);
  std::error_code error;
  // The chmod result is ignored; the answer is only whether a regular file now stands at the entry
  // path, and the error_code overload keeps this from throwing.
  return std::filesystem::is_regular_file(entry, error);
}

} // namespace foliant
