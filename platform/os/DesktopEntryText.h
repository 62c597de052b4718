#pragma once
// Values of desktop entry files (the freedesktop.org Desktop Entry specification).

#include <string>

namespace foliant {

// A "string" value: backslash, newline, carriage return and tab take their escapes.
[[nodiscard]] std::string DesktopEntryString(const std::string& text);

// One literal argument of an Exec key, ready to stand in the file: always quoted; inside
// the quotes `"`, `` ` ``, `$` and `\` take a backslash and "%" is doubled (so it is no
// field code); then escaped as a string value. No argument can add a command or a field.
[[nodiscard]] std::string DesktopExecArgument(const std::string& argument);

} // namespace foliant
