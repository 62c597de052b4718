/*
 * Implements the stream helpers: a sink writes words and cardinals low byte first through its own
 * WriteData, the memory source copies from its span while advancing a position, and the memory
 * sink appends to a vector.
 */
#include "xlsAdapter/base/XlsByteStreams.h"

#include "xlsAdapter/base/EExcelException.h"

#include <cstring>

namespace foliant {

void TXlsByteSink::WriteWord(std::uint16_t value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  WriteData(bytes, 2);
}

void TXlsByteSink::WriteCardinal(std::uint32_t value) {
  WriteWord(static_cast<std::uint16_t>(value));
  WriteWord(static_cast<std::uint16_t>(value >> 16));
}

void TMemoryByteSource::ReadData(void* buffer, std::size_t count) {
  // m_position never passes the end, so the subtraction cannot wrap; on failure the position is
  // unchanged and the message gives the shortfall, for example 3 when 5 bytes are asked with 2
  // left.
  if (count > m_bytes.size() - m_position) {
    RaiseXls(TXlsMessage::EndOfStreamReached, {static_cast<std::int64_t>(count - (m_bytes.size() - m_position))});
  }
  // With a zero count nothing is copied, so memcpy is never handed a possibly null buffer.
  if (count > 0) {
    std::memcpy(buffer, m_bytes.data() + m_position, count);
  }
  m_position += count;
}

void TMemoryByteSink::WriteData(const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

} // namespace foliant
