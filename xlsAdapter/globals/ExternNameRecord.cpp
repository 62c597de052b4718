/*
 * Reads the name held in an EXTERNNAME record's raw bytes.
 */
#include "xlsAdapter/globals/ExternNameRecord.h"

namespace foliant {

std::unique_ptr<TBaseRecord> TExternNameRecord::Clone() const { return std::make_unique<TExternNameRecord>(*this); }

// Character k lies at byte 8 + k, or at 8 + 2k when bit 0 of byte 7 is set; a wide name of length
// 3 spans bytes 8 to 13.
std::u16string TExternNameRecord::GetName() const {
  const std::size_t length = GetByte(6);
  const bool wide = (GetByte(7) & 0x01) != 0;
  std::u16string name;
  name.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    name += wide ? static_cast<char16_t>(GetWord(8 + 2 * i)) : static_cast<char16_t>(GetByte(8 + i));
  }
  return name;
}

} // namespace foliant
