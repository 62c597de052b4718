/*
 * Reads an Escher header from a span of bytes and checks the bounds before reading anything.
 */
#include "xlsAdapter/drawing/escher/EscherRecordHeader.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBuffer.h"

namespace foliant {

TEscherRecordHeader ReadEscherHeader(std::span<const std::uint8_t> bytes, std::size_t& position) {
  // Testing Position first keeps the subtraction from wrapping when Position lies past the end.
  if (position > bytes.size() || bytes.size() - position < kEscherHeaderSize) {
    RaiseXls(TXlsMessage::ErrorLoadingEscher);
  }
  const TEscherRecordHeader header{GetWord(bytes, position), GetWord(bytes, position + 2),
                                   GetCardinal(bytes, position + 4)};
  position += kEscherHeaderSize;
  return header;
}

} // namespace foliant
