#pragma once
// The values behind the settings dialog's page that need no widget: the choices of its
// lists, the page's defaults, and the reading of the size box.

#include "prefs/TCustomPrefs.h"

#include <optional>
#include <string_view>

namespace foliant {

// The entries of the "Size:" list. (No empty entry: it could only give a size that is no
// number.)
inline constexpr const char* kFontSizeChoices[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                                   "20", "22", "24", "26", "28", "36", "48", "72"};

// The largest size the outputs accept, in points.
inline constexpr int kLargestFontSize = 1638;

// The page as "&Reset Page" leaves it: every preference at its default, the delimiter as
// its list entry ", Comma", and the export type of file-manager runs as it was.
[[nodiscard]] TCustomPrefs ResetPagePrefs(const TCustomPrefs& current);

// The size box's text as a font size: a whole number from 1 to kLargestFontSize,
// blanks around it allowed; nothing for any other text.
[[nodiscard]] std::optional<int> ParseFontSize(std::string_view text);

} // namespace foliant
