/*
 * Escapes text for desktop entry values. DesktopEntryString escapes a plain value, and
 * DesktopExecArgument quotes one Exec argument and then passes the whole quoted text through
 * DesktopEntryString, so both layers of escaping apply.
 */
#include "platform/os/DesktopEntryText.h"

namespace foliant {

std::string DesktopEntryString(const std::string& text) {
  std::string out;
  out.reserve(text.size());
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

std::string DesktopExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      quoted += '\\';
    if (c == '%')
      quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // Second layer: `a\b` becomes `"a\\b"` inside the quotes, then `"a\\\\b"` in the file, because
  // each backslash is doubled once more.
  return DesktopEntryString(quoted);
}

} // namespace foliant
