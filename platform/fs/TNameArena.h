#pragma once
// Names of many entries in few large blocks: no heap object per name, and growing never
// copies what is already stored.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace foliant {

class TNameArena {
public:
  // Stores `name` (at most kBlockSize bytes) and returns its offset.
  std::uint64_t add(std::string_view name);
  [[nodiscard]] std::string_view view(std::uint64_t offset, std::uint32_t length) const {
    return {m_blocks[offset / kBlockSize].get() + offset % kBlockSize, length};
  }
  void clear();

  static constexpr std::uint64_t kBlockSize = 1u << 18;

private:
  std::vector<std::unique_ptr<char[]>> m_blocks;
  std::uint64_t m_used = kBlockSize;  // bytes used in the last block
};

} // namespace foliant
