#pragma once
// The sector allocation table (and, with the same walk, the mini sector table): the chain of
// every stream. Walks are bounded by the table's length, so a damaged table that loops or
// points outside ends in "Error reading Excel records. File invalid", never in a hang.

#include <cstdint>
#include <vector>

namespace foliant {

class TOle2SectorChainTable {
public:
  void Reserve(std::size_t capacity) { m_entries.reserve(capacity); }
  void Add(std::uint32_t entry) { m_entries.push_back(entry); }
  void Set(std::uint32_t index, std::uint32_t entry);
  [[nodiscard]] std::uint32_t Get(std::uint32_t index) const;
  [[nodiscard]] std::uint32_t Count() const { return static_cast<std::uint32_t>(m_entries.size()); }
  [[nodiscard]] const std::vector<std::uint32_t>& Entries() const { return m_entries; }

  // The sector reached after Steps links from Start. Raises when the chain ends early or
  // leaves the table.
  [[nodiscard]] std::uint32_t FollowChain(std::uint32_t start, std::uint64_t steps) const;
  // Calls Visit for each sector of the chain from Start until end of chain; raises when the
  // chain is longer than the table (a loop) or leaves it.
  template <typename Visit>
  void WalkChain(std::uint32_t start, Visit visit) const;

protected:
  [[noreturn]] static void RaiseBrokenChain();
  [[nodiscard]] std::uint32_t Next(std::uint32_t sector) const;

  std::vector<std::uint32_t> m_entries;
};

// The FAT remembers its last walk, so reading a stream front to back costs one link per
// sector.
class TOle2FAT : public TOle2SectorChainTable {
public:
  [[nodiscard]] std::uint32_t FollowChain(std::uint32_t start, std::uint64_t steps) const;

private:
  mutable std::uint32_t m_cacheStart = 0xFFFFFFFF;
  mutable std::uint64_t m_cacheSteps = 0;
  mutable std::uint32_t m_cacheSector = 0;
};

class TOle2MiniFAT : public TOle2SectorChainTable {};

template <typename Visit>
void TOle2SectorChainTable::WalkChain(std::uint32_t start, Visit visit) const {
  std::uint32_t sector = start;
  std::uint64_t visited = 0;
  while (sector != 0xFFFFFFFE) {
    if (++visited > m_entries.size()) {
      RaiseBrokenChain();  // a chain longer than the table loops
    }
    visit(sector);
    sector = Next(sector);
  }
}

} // namespace foliant
