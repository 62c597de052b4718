/*
 * Splits the main window's caption at its first hyphen into a title and a maker, each trimmed of
 * spaces and tabs.
 */
#include "settings/AboutCaption.h"

namespace foliant {
namespace {

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

} // namespace

AboutCaption SplitAboutCaption(std::string_view caption) {
  const std::size_t hyphen = caption.find('-');
  if (hyphen == std::string_view::npos)
    return {std::nullopt, std::string(caption)};
  // Only the first hyphen splits: "A - B - C" gives the title "A" and the maker "B - C".
  return {trimmed(caption.substr(0, hyphen)), trimmed(caption.substr(hyphen + 1))};
}

} // namespace foliant
