#pragma once
// The workbook's colour palette: 56 colours, addressed by position 0-55 (colour index 8-63
// in XF and FONT records).

#include "platform/base/Color.h"
#include "xlsAdapter/records/RecordWithClone.h"

namespace foliant {

inline constexpr std::uint16_t kPaletteRecordId = 0x0092;
inline constexpr int kPaletteSize = 56;

// The default colour of a position 0-55 (red in the low byte); other positions raise "The
// index "%d" of the property "%s" is not in the range %d-%d" ("Palette index").
[[nodiscard]] TColor StandardPaletteColor(int position);

// PALETTE: colour count (2), then red, green, blue, 0 per colour.
class TPaletteRecord final : public TRecordWithClone<TPaletteRecord> {
public:
  TPaletteRecord(std::uint16_t id, TRecordData data);
  // A record with the 56 default colours.
  [[nodiscard]] static std::unique_ptr<TPaletteRecord> CreateStandard();
  [[nodiscard]] int Count() const { return GetWord(0); }
  [[nodiscard]] TColor GetColor(int index) const;
  void SetColor(int index, TColor color);
};

} // namespace foliant
