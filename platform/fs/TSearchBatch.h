#pragma once
// Results of a file search as handed over: compact records whose names live in one arena.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/MappedAllocator.h"
#include "platform/fs/TFileStat.h"

namespace foliant {

inline constexpr std::uint32_t kNoFolder = 0xFFFFFFFFu;

// A folder the search entered. Ids count from 0 in the order the search announces them; a
// folder is announced in a batch before (or in the same batch as) any entry inside it. The
// start folder has id 0, no parent, and its whole path as its name.
struct TFolderRecord {
  std::uint32_t id = 0;
  std::uint32_t parent = kNoFolder;
  std::uint32_t nameLength = 0;
  std::uint64_t nameOffset = 0;  // into the batch's (or result's) name arena
};

// One listed entry: the folder it lies in and its own name (raw bytes) and metadata.
struct TEntryRecord {
  std::uint64_t nameOffset = 0;
  std::uint32_t nameLength = 0;
  std::uint32_t folder = 0;
  TFileStat stat;
};
// A listing keeps one record per entry for as long as it is shown.
static_assert(sizeof(TEntryRecord) <= 56);

// A large listing's batch grows on the search's threads and is dropped on the window's once
// copied: its large buffers are mapped, as from those threads' heaps they would stay resident.
struct TSearchBatch {
  TMappedString names;
  std::vector<TFolderRecord> folders;
  TMappedVector<TEntryRecord> entries;

  [[nodiscard]] bool empty() const { return folders.empty() && entries.empty(); }
  [[nodiscard]] std::string_view name(const TEntryRecord& e) const {
    return std::string_view(names).substr(e.nameOffset, e.nameLength);
  }
  [[nodiscard]] std::string_view name(const TFolderRecord& f) const {
    return std::string_view(names).substr(f.nameOffset, f.nameLength);
  }
  std::uint64_t addName(std::string_view name) {
    const std::uint64_t offset = names.size();
    names.append(name);
    return offset;
  }
};

// How a search ended.
struct TSearchSummary {
  bool cancelled = false;
  std::uint64_t entriesListed = 0;
  std::uint64_t unreadableFolders = 0;     // folders skipped because they could not be read
  std::string firstUnreadableFolder;       // raw bytes of the first such path
  int firstUnreadableError = 0;            // its errno value
  // Folders read whose entries could not all be looked up: those are listed by name
  // without details (TFileStat::kNoDetails).
  std::uint64_t partlyUnreadableFolders = 0;
  std::string firstPartlyUnreadableFolder;  // raw bytes of the first such path
  int firstPartlyUnreadableError = 0;       // the errno of its first failed lookup
  // Folders listed in part because the disk stopped answering in them: the entries whose
  // lookup did not answer are left out (`unansweredEntries`), and where the reading itself
  // stopped answering, so are the names it had not given yet.
  std::uint64_t unansweredFolders = 0;
  std::uint64_t unansweredEntries = 0;
  std::string firstUnansweredFolder;        // raw bytes of the first such path
  // Folders not entered because they are a folder they lie in (the same device and inode,
  // as a file system that serves a folder as its own child has): listed, never read again.
  std::uint64_t loopedFolders = 0;
  std::string firstLoopedFolder;            // raw bytes of the first such path
  std::string firstLoopedAncestor;          // the folder above it that it is
};

} // namespace foliant
