/*
 * Holds the chain entries of a sector table and walks them with checks: TOle2SectorSet refuses a
 * sector that is out of range or named a second time, and FollowChain remembers its last walk,
 * which Set forgets.
 */
#include "xlsAdapter/ole2/Ole2Fat.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/ole2/Ole2Constants.h"

#include <algorithm>

namespace foliant {

void TOle2SectorSet::Claim(std::uint32_t sector) {
  if (sector >= m_used.size() || m_used[sector]) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  m_used[sector] = true;
}

void TOle2SectorChainTable::Set(std::uint32_t index, std::uint32_t entry) {
  if (index >= m_entries.size()) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  m_entries[index] = entry;
  m_cacheStart = kOle2FreeSector;  // the remembered walk may have passed this link
}

std::uint64_t TOle2SectorChainTable::SectorLimit() const {
  // With no limit set, the default is the largest value, so the table's length is the bound.
  return std::min<std::uint64_t>(m_entries.size(), m_sectorLimit);
}

void TOle2SectorChainTable::RaiseBrokenChain() { RaiseXls(TXlsMessage::ErrorReadingRecords); }

std::uint32_t TOle2SectorChainTable::Get(std::uint32_t index) const { return Next(index); }

std::uint32_t TOle2SectorChainTable::Next(std::uint32_t sector) const {
  if (sector >= m_entries.size()) {
    RaiseBrokenChain();
  }
  return m_entries[sector];
}

void TOle2SectorChainTable::RequireStepsWithinLimit(std::uint64_t steps) const {
  // A chain of distinct sectors below the limit has at most Limit - 1 links.
  if (steps >= SectorLimit()) {
    RaiseBrokenChain();
  }
}

std::uint32_t TOle2SectorChainTable::FollowChain(std::uint32_t start, std::uint64_t steps) const {
  RequireStepsWithinLimit(steps);
  std::uint32_t sector = start;
  std::uint64_t done = 0;
  // Resumes the remembered walk when the start is the same and the walk has not gone past Steps:
  // steps 5 after steps 4 costs one link, while a smaller Steps starts again from Start.
  if (m_cacheStart == start && m_cacheSteps <= steps) {
    sector = m_cacheSector;
    done = m_cacheSteps;
  }
  for (; done < steps; ++done) {
    sector = Next(sector);
  }
  // Stored only after a walk that did not raise.
  m_cacheStart = start;
  m_cacheSteps = steps;
  m_cacheSector = sector;
  return sector;
}

} // namespace foliant
