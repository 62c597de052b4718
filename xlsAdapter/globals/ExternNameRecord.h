#pragma once
// EXTERNNAME (0x0023, 0x0223): a name of an external book or add-in, kept after its
// SUPBOOK. Options (2), reserved (4), name length (1, at 6), option byte (at 7: bit 0
// 16-bit characters), the characters from 8, then its formula (kept as read).

#include "xlsAdapter/records/BaseRecord.h"

#include <string>

namespace foliant {

inline constexpr std::uint16_t kExternNameRecordId = 0x0023;
inline constexpr std::uint16_t kExternNameRecordIdAlt = 0x0223;

class TExternNameRecord final : public TBaseRecord {
public:
  using TBaseRecord::TBaseRecord;
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  // Raises "Error reading record" when the name runs past the data.
  [[nodiscard]] std::u16string GetName() const;
};

} // namespace foliant
