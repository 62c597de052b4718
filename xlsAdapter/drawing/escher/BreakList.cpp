/*
 * Keeps the planned record breaks of an Escher tree and, as writing advances through them, yields
 * where each break falls in the stream and which record starts there.
 */
#include "xlsAdapter/drawing/escher/BreakList.h"

#include "xlsAdapter/base/EExcelException.h"

namespace foliant {

void TBreakList::Add(std::uint16_t id, std::int64_t size) {
  // Running sum of sizes: sizes 100 then 50 give Accum 100 and 150.
  const std::int64_t before = m_entries.empty() ? 0 : m_entries.back().Accum;
  m_entries.push_back(TEntry{id, size, before + size});
}

const TBreakList::TEntry& TBreakList::EntryAt(std::size_t index) const {
  if (index >= m_entries.size()) {
    RaiseXls(TXlsMessage::LogicalError);
  }
  return m_entries[index];
}

std::int64_t TBreakList::NextBreakPos() const {
  // With those entries, a ZeroPos of 1000 and the second break current, this gives 150 + 1000 + 4
  // = 1154.
  return EntryAt(m_current).Accum + m_zeroPos + static_cast<std::int64_t>(m_current) * 4;
}

std::uint16_t TBreakList::CurrentId() const { return EntryAt(m_current).Id; }

std::int64_t TBreakList::NextSize() const { return EntryAt(m_current + 1).Size; }

} // namespace foliant
