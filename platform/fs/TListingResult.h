#pragma once
// Everything one listing found, in compact form: fixed-size records in blocks, names in an
// arena, folders as (parent, name) pairs from which full paths are rebuilt on demand.
// Plain C++; the list view model and the outputs read it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/TNameArena.h"
#include "platform/fs/TSearchBatch.h"

namespace foliant {

class TListingResult {
public:
  // Appends a batch of the current search. Throws std::invalid_argument when the batch
  // refers to a folder that was never announced.
  void append(const TSearchBatch& batch);
  void clear();

  [[nodiscard]] std::uint32_t size() const { return m_count; }
  [[nodiscard]] const TEntryRecord& entry(std::uint32_t index) const {
    return m_blocks[index / kBlockEntries][index % kBlockEntries];
  }
  TEntryRecord& entry(std::uint32_t index) {
    return m_blocks[index / kBlockEntries][index % kBlockEntries];
  }
  [[nodiscard]] std::string_view name(std::uint32_t index) const;  // raw bytes
  // Raw bytes of the folder an entry lies in, and of the entry's full path. A folder's
  // full path ends with "/".
  [[nodiscard]] std::string folderPath(std::uint32_t folderId) const;
  [[nodiscard]] std::string fullPath(std::uint32_t index) const;
  [[nodiscard]] std::string_view folderName(std::uint32_t folderId) const;
  // The last element of a folder's path: "tree" for the listed folder "/home/user/tree"
  // as for any folder below it ("/" for the root itself).
  [[nodiscard]] std::string_view folderBaseName(std::uint32_t folderId) const;
  [[nodiscard]] std::uint32_t folderCount() const {
    return static_cast<std::uint32_t>(m_folders.size());
  }
  // Each folder's place (by folder id) when the folders are ordered by their paths: a folder
  // before the folders inside it, siblings by their names' bytes. Folder ids follow the order
  // the search's threads happened to find the folders in; this order is the same every time
  // an unchanged tree is listed.
  [[nodiscard]] std::vector<std::uint32_t> folderRanksByPath() const;

  // Totals over what is listed: files (every entry that is no folder) and their bytes.
  [[nodiscard]] std::uint64_t fileCount() const { return m_fileCount; }
  [[nodiscard]] std::int64_t totalFileSize() const { return m_totalSize; }
  [[nodiscard]] std::uint64_t folderEntryCount() const { return m_count - m_fileCount; }

  // Heap bytes held besides the names themselves (for the memory budget).
  [[nodiscard]] std::uint64_t recordBytes() const;

  static constexpr std::uint32_t kBlockEntries = 8192;

private:
  struct Folder {
    std::uint32_t parent;
    std::uint32_t nameLength;
    std::uint64_t nameOffset;
  };
  void appendFolders(const TSearchBatch& batch);

  std::vector<std::unique_ptr<TEntryRecord[]>> m_blocks;
  std::uint32_t m_count = 0;
  std::vector<Folder> m_folders;
  TNameArena m_names;
  std::uint64_t m_fileCount = 0;
  std::int64_t m_totalSize = 0;
};

} // namespace foliant
