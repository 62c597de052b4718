#pragma once
// The subfolders of a folder as they are on disk, for the summary's "Folders:" part.

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/TFileSearch.h"

namespace foliant {

// How the folders are asked: through the file search's reader, with its limit for a call that
// hangs (a share that stopped answering) and its count of hung calls per device, and a stop
// looked at while it waits. `search.workers` is not used: one thread asks.
struct TSubfolderAsk {
  const std::atomic<bool>* stop = nullptr;
  TFileSearch::Config search;
};

using TSubfolderNames = std::optional<std::vector<std::string>>;

// Asks the subfolders of many folders, one after another on one thread of its own that reads
// ahead while the caller works on the answers before: a summary of many folders pays for a
// plain reading of each, not for a thread per folder. A call that does not return within
// `hungCallLimit` is given up: its folder is not known, the thread is left behind (counted in
// `hungCalls` at the device the folder's path leads to, the links on its way followed, whose
// folders are not asked once it holds its bound) and a new one asks the folders after it. The stop, or the asker's end, ends the wait
// within 50 ms and drops the folders asked ahead.
class TSubfolderAsker {
public:
  TSubfolderAsker(std::vector<std::string> folders, bool includeHidden, const TSubfolderAsk& ask);
  ~TSubfolderAsker();
  TSubfolderAsker(const TSubfolderAsker&) = delete;
  TSubfolderAsker& operator=(const TSubfolderAsker&) = delete;

  // The answer for folders[i], as ListSubfolders tells it; each is taken once, in order.
  [[nodiscard]] TSubfolderNames take(std::size_t i);

  struct Shared;

private:
  std::shared_ptr<Shared> m_shared;
};

// The full paths (folder + name, raw bytes, no trailing "/") of the real folders directly
// inside `folder` (with or without its trailing "/"), sorted by name without case for ASCII
// letters, then byte by byte. Hidden folders (names beginning with ".") are left out unless
// `includeHidden`; links to folders always are. A folder that cannot be read has none.
// Nothing (not known) when the folder did not answer in time or the stop came first: never
// "none".
[[nodiscard]] TSubfolderNames ListSubfolders(const std::string& folder, bool includeHidden = false,
                                             const TSubfolderAsk& ask = {});

} // namespace foliant
