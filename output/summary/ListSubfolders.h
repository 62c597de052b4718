#pragma once
// The subfolders of a folder as they are on disk, for the summary's "Folders:" part.

#include <string>
#include <vector>

namespace foliant {

// The full paths (folder + name, raw bytes, no trailing "/") of the real folders directly
// inside `folder` (with or without its trailing "/"), sorted by name without case for ASCII
// letters, then byte by byte. Hidden folders (names beginning with ".") are left out unless
// `includeHidden`; links to folders always are. A folder that cannot be read has none.
[[nodiscard]] std::vector<std::string> ListSubfolders(const std::string& folder, bool includeHidden = false);

} // namespace foliant
