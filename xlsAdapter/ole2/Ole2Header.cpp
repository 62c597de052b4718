#include "xlsAdapter/ole2/Ole2Header.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/ole2/Ole2Source.h"

#include <algorithm>

namespace foliant {

bool TOle2Header::Read(const TOle2Source& source, std::uint64_t start) {
  if (start > source.Size() || source.Size() - start < kOle2HeaderSize) {
    return false;
  }
  source.ReadAt(start, m_image.data(), m_image.size());
  if (!std::equal(kOle2Signature.begin(), kOle2Signature.end(), m_image.begin())) {
    return false;
  }
  m_start = start;
  m_sectorShift = GetWord(m_image, 30);
  m_miniSectorShift = GetWord(m_image, 32);
  // Versions 3 and 4 use 512- and 4096-byte sectors, 64-byte mini sectors and a cutoff of
  // 4096; anything else would make every later offset meaningless (or overflow), and a
  // larger cutoff would pad a saved stream up to it.
  if ((m_sectorShift != 9 && m_sectorShift != 12) || m_miniSectorShift != 6 ||
      MiniStreamCutoff() != kOle2MiniStreamCutoff) {
    RaiseXls(TXlsMessage::FileIsInvalid, {std::string{}});
  }
  return true;
}

std::uint32_t TOle2Header::Field(std::size_t offset) const { return GetCardinal(m_image, offset); }

void TOle2Header::SetField(std::size_t offset, std::uint32_t value) { SetCardinal(m_image, offset, value); }

} // namespace foliant
