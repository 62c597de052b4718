#pragma once
// The window's part of a settings file with every column of every check list ticked and
// the delimited text type stored for command-line runs.

#include <string>
#include <string_view>

#include "prefs/StoredFormState.h"

namespace foliant::test {

inline std::string everyColumnTicked() {
  std::string settings = "<ContextSaveType>Delimiter-Separated (CSV, TXT)</ContextSaveType>";
  for (const std::string_view list : kStoredCheckLists) {
    settings += "<" + std::string(list) + "><Count>999</Count>";
    for (int i = 0; i < 999; ++i) settings += "<Item" + std::to_string(i) + ">1</Item" + std::to_string(i) + ">";
    settings += "</" + std::string(list) + ">";
  }
  return settings;
}

} // namespace foliant::test
