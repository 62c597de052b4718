#pragma once
// The subfolders of a folder as they are on disk, for the summary's "Folders:" part.

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/TFileSearch.h"

namespace foliant {

// How the folder is asked: through the file search, whose calls are given up once hung and
// bounded per device (a share that stopped answering), and a stop looked at while it waits.
struct TSubfolderAsk {
  const std::atomic<bool>* stop = nullptr;
  TFileSearch::Config search;  // one worker unless told otherwise
};

// The full paths (folder + name, raw bytes, no trailing "/") of the real folders directly
// inside `folder` (with or without its trailing "/"), sorted by name without case for ASCII
// letters, then byte by byte. Hidden folders (names beginning with ".") are left out unless
// `includeHidden`; links to folders always are. A folder that cannot be read has none.
// Nothing (not known) when the folder did not answer in time or the stop came first: never
// "none".
[[nodiscard]] std::optional<std::vector<std::string>> ListSubfolders(const std::string& folder, bool includeHidden = false,
                                                                     const TSubfolderAsk& ask = {});

} // namespace foliant
