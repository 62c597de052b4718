/*
 * Caches the most recent sector read from the source. Load rereads only when a different sector is
 * asked for, and the returned reference is overwritten by the next such Load.
 */
#include "xlsAdapter/ole2/Ole2SectorBuffer.h"

#include "xlsAdapter/ole2/Ole2Header.h"
#include "xlsAdapter/ole2/Ole2Source.h"

namespace foliant {

TSectorBuffer::TSectorBuffer(const TOle2Source& source, const TOle2Header& header)
    : m_source(source), m_header(header), m_bytes(header.SectorSize()) {}

const std::vector<std::uint8_t>& TSectorBuffer::Load(std::uint32_t sector) {
  if (m_sector != static_cast<std::int64_t>(sector)) {
    m_sector = -1;  // a failed read leaves no stale sector behind
    m_source.ReadAt(m_header.SectorOffset(sector), m_bytes.data(), m_bytes.size());
    m_sector = sector;
  }
  return m_bytes;
}

} // namespace foliant
