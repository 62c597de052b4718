/*
 * Finds the user's locale for a category: the process's own when set to a language, else the
 * environment in the order LC_ALL, the category's variable, LANG.
 */
#include "platform/base/UserLocale.h"

#include <clocale>
#include <cstdlib>
#include <string_view>

namespace foliant {
namespace {

bool isLanguageNeutral(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

} // namespace

std::string UserLocaleName(int category, const char* variable) {
  if (const char* current = std::setlocale(category, nullptr); current != nullptr && !isLanguageNeutral(current))
    return current;
  for (const char* name : {"LC_ALL", variable, "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
      continue;
    // The first non-empty variable decides, even when it names C.
    return isLanguageNeutral(value) ? std::string() : std::string(value);
  }
  return {};
}

} // namespace foliant
