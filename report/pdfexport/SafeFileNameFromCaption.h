#pragma once
// The file name a save dialog suggests for a report, made from its caption.

#include <string>
#include <string_view>

namespace foliant {

// The caption without ".", "/", ":" and "\", without trailing blanks and dashes, and
// trimmed of blanks at both ends: "Listing: 12/05/2024" gives "Listing 12052024",
// "Folder list - " gives "Folder list".
[[nodiscard]] std::string SafeFileNameFromCaption(std::string_view caption);

} // namespace foliant
