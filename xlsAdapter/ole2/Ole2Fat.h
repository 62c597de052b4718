#pragma once
// The sector allocation table (and, with the same walk, the mini sector table): the chain of
// every stream. Chains are bounded by the sectors the file really holds, so a damaged table
// that loops or points outside ends in "Error reading Excel records. File invalid", never in
// a hang or in work out of proportion to the file.

#include <cstdint>
#include <limits>
#include <vector>

namespace foliant {

// Sectors already taken by a chain or a table. A sector that a valid file uses once and a
// damaged one names twice (a loop) is refused at its second use.
class TOle2SectorSet {
public:
  explicit TOle2SectorSet(std::uint64_t sectors) : m_used(static_cast<std::size_t>(sectors)) {}
  // Marks Sector as used; raises "Error reading Excel records. File invalid" when it lies
  // outside the set or is used already.
  void Claim(std::uint32_t sector);

private:
  std::vector<bool> m_used;
};

class TOle2SectorChainTable {
public:
  void Reserve(std::size_t capacity) { m_entries.reserve(capacity); }
  void Add(std::uint32_t entry) { m_entries.push_back(entry); }
  void Set(std::uint32_t index, std::uint32_t entry);
  [[nodiscard]] std::uint32_t Get(std::uint32_t index) const;
  [[nodiscard]] std::uint32_t Count() const { return static_cast<std::uint32_t>(m_entries.size()); }
  [[nodiscard]] const std::vector<std::uint32_t>& Entries() const { return m_entries; }

  // Sectors from Limit on do not exist (the file ends before them): no chain reaches them,
  // so no chain is longer than Limit. Without a limit, the table's length is the bound.
  void SetSectorLimit(std::uint64_t limit) { m_sectorLimit = limit; }
  [[nodiscard]] std::uint64_t SectorLimit() const;

  // The sector reached after Steps links from Start. Raises when the chain ends early, leaves
  // the table, or would be longer than the sector limit (it loops). The table remembers its
  // last walk, so reading a stream front to back costs one link per sector.
  [[nodiscard]] std::uint32_t FollowChain(std::uint32_t start, std::uint64_t steps) const;
  // Calls Visit for each sector of the chain from Start until end of chain; raises when the
  // chain comes back to a sector it passed (a loop) or reaches one beyond the limit.
  template <typename Visit>
  void WalkChain(std::uint32_t start, Visit visit) const;

protected:
  [[noreturn]] static void RaiseBrokenChain();
  [[nodiscard]] std::uint32_t Next(std::uint32_t sector) const;
  void RequireStepsWithinLimit(std::uint64_t steps) const;

  std::vector<std::uint32_t> m_entries;
  std::uint64_t m_sectorLimit = std::numeric_limits<std::uint64_t>::max();

private:
  mutable std::uint32_t m_cacheStart = 0xFFFFFFFF;
  mutable std::uint64_t m_cacheSteps = 0;
  mutable std::uint32_t m_cacheSector = 0;
};

class TOle2FAT : public TOle2SectorChainTable {};

class TOle2MiniFAT : public TOle2SectorChainTable {};

template <typename Visit>
void TOle2SectorChainTable::WalkChain(std::uint32_t start, Visit visit) const {
  TOle2SectorSet passed(SectorLimit());
  for (std::uint32_t sector = start; sector != 0xFFFFFFFE; sector = Next(sector)) {
    passed.Claim(sector);
    visit(sector);
  }
}

} // namespace foliant
