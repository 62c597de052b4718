/*
 * Appends names into blocks of kBlockSize bytes. No name spans two blocks, so an offset splits
 * into a block index and a position within it.
 */
#include "platform/fs/TNameArena.h"

#include <cstring>
#include <stdexcept>

namespace foliant {

std::uint64_t TNameArena::add(std::string_view name) {
  if (name.size() > kBlockSize) throw std::length_error("file name longer than a name block");
  // This also holds after clear, which sets m_used to kBlockSize, so the first add opens a block.
  if (m_used + name.size() > kBlockSize) {
    m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    m_used = 0;
  }
  const std::uint64_t offset = (m_blocks.size() - 1) * kBlockSize + m_used;
  if (!name.empty()) std::memcpy(m_blocks.back().get() + m_used, name.data(), name.size());
  m_used += name.size();
  return offset;
}

void TNameArena::clear() {
  m_blocks.clear();
  m_used = kBlockSize;
}

} // namespace foliant
