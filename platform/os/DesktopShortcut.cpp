#include "platform/os/DesktopShortcut.h"

#include "platform/os/AtomicFile.h"

#include <filesystem>
#include <sys/stat.h>

namespace foliant {
namespace {

// The escapes of the specification's "string" values.
std::string escapeValue(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: out += c; break;
    }
  }
  return out;
}

// One argument of the Exec key, always quoted: inside the quotes `"`, `` ` ``, `$` and `\`
// take a backslash, and "%" is doubled so that it is no field code. The result is then
// escaped as a string value, which doubles each backslash once more.
std::string quoteExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      quoted += '\\';
    if (c == '%')
      quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return escapeValue(quoted);
}

std::string upperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string entryName(const std::filesystem::path& target) {
  return upperAscii(target.extension().string()) == ".EXE" ? target.stem().string() : target.filename().string();
}

} // namespace

std::string ShortcutFileName(const std::string& target) {
  return entryName(std::filesystem::path(target)) + ".desktop";
}

bool CreateShortcut(const std::string& target, const std::string& folder, const std::vector<std::string>& arguments) {
  const std::filesystem::path targetPath(target);
  if (target.empty() || folder.empty() || !targetPath.has_filename())
    return false;
  const std::filesystem::path entry = std::filesystem::path(folder) / ShortcutFileName(target);
  std::string exec = quoteExecArgument(target);
  for (const std::string& argument : arguments)
    exec += " " + quoteExecArgument(argument);
  const std::string content = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Version=1.0\n"
                              "Name=" + escapeValue(entryName(targetPath)) + "\n"
                              "Exec=" + exec + "\n"
                              "Path=" + escapeValue(targetPath.parent_path().string()) + "\n"
                              "Terminal=false\n";
  try {
    std::filesystem::create_directories(folder);
    writeFileAtomically(entry, content);
  } catch (const std::exception&) {
    return false;
  }
  // File managers start desktop entries from the desktop only when they are executable.
  ::chmod(entry.c_str(), 0755);
  std::error_code error;
  return std::filesystem::is_regular_file(entry, error);
}

} // namespace foliant
