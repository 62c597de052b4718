#include "platform/fs/TListingResult.h"

#include <algorithm>
#include <stdexcept>

namespace foliant {

void TListingResult::appendFolders(const TSearchBatch& batch) {
  for (const TFolderRecord& f : batch.folders) {
    if (f.id != m_folders.size() || (f.parent != kNoFolder && f.parent >= f.id)) {
      throw std::invalid_argument("search batch announces folder " + std::to_string(f.id) +
                                  " out of order");
    }
    m_folders.push_back({f.parent, f.nameLength, m_names.add(batch.name(f))});
  }
}

void TListingResult::append(const TSearchBatch& batch) {
  appendFolders(batch);
  for (const TEntryRecord& in : batch.entries) {
    if (in.folder >= m_folders.size()) {
      throw std::invalid_argument("search batch lists an entry of unknown folder " +
                                  std::to_string(in.folder));
    }
    if (m_count % kBlockEntries == 0 && m_count / kBlockEntries == m_blocks.size()) {
      m_blocks.push_back(std::make_unique_for_overwrite<TEntryRecord[]>(kBlockEntries));
    }
    TEntryRecord& out = m_blocks[m_count / kBlockEntries][m_count % kBlockEntries];
    out = in;
    out.nameOffset = m_names.add(batch.name(in));
    ++m_count;
    if (!in.stat.isFolder()) {
      ++m_fileCount;
      m_totalSize += in.stat.size;
    }
  }
}

void TListingResult::clear() {
  m_blocks.clear();
  m_count = 0;
  m_folders.clear();
  m_names.clear();
  m_fileCount = 0;
  m_totalSize = 0;
}

std::string_view TListingResult::name(std::uint32_t index) const {
  const TEntryRecord& e = entry(index);
  return m_names.view(e.nameOffset, e.nameLength);
}

std::string_view TListingResult::folderName(std::uint32_t folderId) const {
  const Folder& f = m_folders.at(folderId);
  return m_names.view(f.nameOffset, f.nameLength);
}

std::string_view TListingResult::folderBaseName(std::uint32_t folderId) const {
  std::string_view name = folderName(folderId);
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos || name.size() == 1 ? name : name.substr(slash + 1);
}

std::string TListingResult::folderPath(std::uint32_t folderId) const {
  std::vector<std::uint32_t> chain;
  for (std::uint32_t id = folderId; id != kNoFolder; id = m_folders.at(id).parent) {
    chain.push_back(id);
  }
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    path.append(folderName(*it));
    if (path.empty() || path.back() != '/') path.push_back('/');
  }
  return path;
}

std::string TListingResult::fullPath(std::uint32_t index) const {
  const TEntryRecord& e = entry(index);
  std::string path = folderPath(e.folder);
  path.append(m_names.view(e.nameOffset, e.nameLength));
  if (e.stat.isFolder()) path.push_back('/');
  return path;
}

std::uint64_t TListingResult::recordBytes() const {
  return m_blocks.size() * kBlockEntries * sizeof(TEntryRecord) +
         m_folders.capacity() * sizeof(Folder) + m_blocks.capacity() * sizeof(void*);
}

} // namespace foliant
