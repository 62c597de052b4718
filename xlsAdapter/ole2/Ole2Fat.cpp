#include "xlsAdapter/ole2/Ole2Fat.h"

#include "xlsAdapter/base/EExcelException.h"

namespace foliant {

void TOle2SectorChainTable::Set(std::uint32_t index, std::uint32_t entry) {
  if (index >= m_entries.size()) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  m_entries[index] = entry;
}

void TOle2SectorChainTable::RaiseBrokenChain() { RaiseXls(TXlsMessage::ErrorReadingRecords); }

std::uint32_t TOle2SectorChainTable::Get(std::uint32_t index) const { return Next(index); }

std::uint32_t TOle2SectorChainTable::Next(std::uint32_t sector) const {
  if (sector >= m_entries.size()) {
    RaiseBrokenChain();
  }
  return m_entries[sector];
}

std::uint32_t TOle2SectorChainTable::FollowChain(std::uint32_t start, std::uint64_t steps) const {
  if (steps >= m_entries.size() + std::uint64_t{1}) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  std::uint32_t sector = start;
  for (std::uint64_t i = 0; i < steps; ++i) {
    sector = Next(sector);
  }
  return sector;
}

std::uint32_t TOle2FAT::FollowChain(std::uint32_t start, std::uint64_t steps) const {
  std::uint32_t sector = start;
  std::uint64_t done = 0;
  if (m_cacheStart == start && m_cacheSteps <= steps) {
    sector = m_cacheSector;
    done = m_cacheSteps;
  }
  if (steps >= m_entries.size() + std::uint64_t{1}) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  for (; done < steps; ++done) {
    sector = Next(sector);
  }
  m_cacheStart = start;
  m_cacheSteps = steps;
  m_cacheSector = sector;
  return sector;
}

} // namespace foliant
