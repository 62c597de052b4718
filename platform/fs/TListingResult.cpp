/*
 * Gathers search batches into one listing: folders indexed by id with parent links, entries in
 * fixed-size blocks, names in one store, and running file count and total size; paths are rebuilt
 * by walking parents, and folders can be ranked in path order.
 */
#include "platform/fs/TListingResult.h"

#include "platform/base/SaturatingSum.h"

#include <algorithm>
#include <stdexcept>

namespace foliant {

void TListingResult::appendFolders(const TSearchBatch& batch) {
  for (const TFolderRecord& f : batch.folders) {
    // Folders must arrive as ids 0, 1, 2, ... with each parent before its child, so an id is its
    // index and every parent walk in folderPath ends.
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
    // A block is allocated only when the count reaches a block boundary not yet backed; blocks are
    // never moved, so an entry stays where it was written as the listing grows.
    if (m_count % kBlockEntries == 0 && m_count / kBlockEntries == m_blocks.size()) {
      m_blocks.push_back(std::make_unique_for_overwrite<TEntryRecord[]>(kBlockEntries));
    }
    TEntryRecord& out = m_blocks[m_count / kBlockEntries][m_count % kBlockEntries];
    out = in;
    // The batch's own name offset is replaced by the offset in this listing's store.
    out.nameOffset = m_names.add(batch.name(in));
    ++m_count;
    // Folders count as entries but add neither to the file count nor to the total size; an entry
    // without details adds its size of 0.
    if (!in.stat.isFolder()) {
      ++m_fileCount;
      m_totalSize = addSaturating(m_totalSize, in.stat.size);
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
    // A slash follows each name unless one is already there, so a root named "/" gives "/", not
    // "//"; root "/home" with child "docs" gives "/home/docs/".
    if (path.empty() || path.back() != '/') path.push_back('/');
  }
  return path;
}

std::string TListingResult::fullPath(std::uint32_t index) const {
  const TEntryRecord& e = entry(index);
  std::string path = folderPath(e.folder);
  path.append(m_names.view(e.nameOffset, e.nameLength));
  // Folder entries end in a slash, in the form folderPath gives.
  if (e.stat.isFolder()) path.push_back('/');
  return path;
}

std::vector<std::uint32_t> TListingResult::folderRanksByPath() const {
  // Over the folders alone, never the entries: the children of each folder gathered by a
  // counting pass (a parent's id is below its children's), each family sorted by name, then
  // the tree walked depth first.
  const auto count = static_cast<std::uint32_t>(m_folders.size());
  // Example: root 0 with children 1 and 2 counts [0,1,2,0,0], summed to [0,1,3,3,3]: the root sits
  // at [0,1) of children, folder 0's children at [1,3).
  std::vector<std::uint32_t> firstChild(static_cast<std::size_t>(count) + 2, 0);
  for (const Folder& f : m_folders) ++firstChild[(f.parent == kNoFolder ? 0 : f.parent + 1) + 1];
  for (std::size_t i = 1; i < firstChild.size(); ++i) firstChild[i] += firstChild[i - 1];
  // Slot 0 holds the roots (the listed folder), slot p + 1 the children of folder p.
  std::vector<std::uint32_t> children(count);
  // A write cursor per slot, starting at the slot's first position.
  std::vector<std::uint32_t> filled(firstChild.begin(), firstChild.end() - 1);
  for (std::uint32_t id = 0; id < count; ++id) {
    const std::uint32_t parent = m_folders[id].parent;
    children[filled[parent == kNoFolder ? 0 : parent + 1]++] = id;
  }
  const auto byName = [this](std::uint32_t a, std::uint32_t b) { return folderName(a) < folderName(b); };
  for (std::size_t slot = 0; slot + 1 < firstChild.size(); ++slot)
    std::sort(children.begin() + firstChild[slot], children.begin() + firstChild[slot + 1], byName);

  std::vector<std::uint32_t> ranks(count);
  std::uint32_t next = 0;
  std::vector<std::uint32_t> pending;  // folders still to rank, the next one last
  const auto pushChildren = [&](std::size_t slot) {
    // Pushed in reverse, so the first child by name is popped first: a depth-first walk in name
    // order.
    for (std::uint32_t i = firstChild[slot + 1]; i > firstChild[slot]; --i) pending.push_back(children[i - 1]);
  };
  pushChildren(0);
  while (!pending.empty()) {
    const std::uint32_t id = pending.back();
    pending.pop_back();
    // Indexed by folder id: the value is the folder's place in path order.
    ranks[id] = next++;
    pushChildren(id + 1);
  }
  return ranks;
}

std::uint64_t TListingResult::recordBytes() const {
  // Counts whole blocks even when the last is partly filled, and vector capacities, as what is
  // allocated; the name store is not counted.
  return m_blocks.size() * kBlockEntries * sizeof(TEntryRecord) +
         m_folders.capacity() * sizeof(Folder) + m_blocks.capacity() * sizeof(void*);
}

} // namespace foliant
