/*
 * Builds the settings page's reset values and reads its font-size box.
 */
#include "settings/SettingsPage.h"

namespace foliant {

TCustomPrefs ResetPagePrefs(const TCustomPrefs& current) {
  TCustomPrefs page;
  page.Delimiter = kDelimiterChoices[0];
  page.ContextSaveType = current.ContextSaveType;
  return page;
}

std::optional<int> ParseFontSize(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return std::nullopt;
  // At most four digits keep the sum from overflowing before the range check: "  12 " gives 12,
  // while "01638" and "1639" give nothing.
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.empty() || text.size() > 4)
    return std::nullopt;
  int size = 0;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    size = size * 10 + (c - '0');
  }
  if (size < 1 || size > kLargestFontSize)
    return std::nullopt;
  return size;
}

} // namespace foliant
