#pragma once
// The About box's title and maker, taken from the main window's caption
// ("FoliantPro V2.1  -  Northvale").

#include <optional>
#include <string>
#include <string_view>

namespace foliant {

struct AboutCaption {
  // The text before the first hyphen without blanks around it; nothing when the caption
  // has no hyphen (the box then keeps its own title).
  std::optional<std::string> title;
  // The text after the first hyphen without blanks around it; the whole caption when it
  // has no hyphen.
  std::string maker;
};

[[nodiscard]] AboutCaption SplitAboutCaption(std::string_view caption);

} // namespace foliant
