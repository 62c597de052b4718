#pragma once
// Text helpers for the user's places on a freedesktop system; the places' folders
// themselves come from platform/os/XdgFolders.h.

#include <string>
#include <string_view>

namespace foliant {

// Decodes %XX escapes of a file: URI path; a malformed escape stays as written.
[[nodiscard]] std::string percentDecode(std::string_view text);

} // namespace foliant
