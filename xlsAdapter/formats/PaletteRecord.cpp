/*
 * Holds the 56 default palette colours and reads and writes the PALETTE record: a colour-count
 * word followed by 4 bytes per colour. StandardPaletteColor converts a default 0xRRGGBB value into
 * a TColor with red in the low byte. CreateStandard fills a new record with those defaults through
 * SetColor. GetColor and SetColor check the index against the record's own count, not against 56.
 */
#include "xlsAdapter/formats/PaletteRecord.h"

#include "xlsAdapter/base/EExcelException.h"

#include <array>

namespace foliant {
namespace {

// Colour indexes 8-63 as 0xRRGGBB.
constexpr std::array<std::uint32_t, kPaletteSize> kDefaultRgb = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

} // namespace

TColor StandardPaletteColor(int position) {
  // Positions outside 0-55 raise IndexOutOfRange with the allowed range.
  if (position < 0 || position >= kPaletteSize) {
    RaiseXls(TXlsMessage::IndexOutOfRange, {std::int64_t{position}, std::string("Palette index"), std::int64_t{0},
                                            std::int64_t{kPaletteSize - 1}});
  }
  const std::uint32_t rgb = kDefaultRgb[static_cast<std::size_t>(position)];
  // The outer bytes are swapped: 0x123456 becomes 0x563412.
  return static_cast<TColor>((rgb >> 16) | (rgb & 0x00FF00) | (rgb & 0xFF) << 16);
}

TPaletteRecord::TPaletteRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  // The count word must be present before it is read. The second check then needs 4 bytes per
  // counted colour.
  RequireDataSize(2);
  RequireDataSize(2 + 4 * std::size_t{GetWord(0)});
}

std::unique_ptr<TPaletteRecord> TPaletteRecord::CreateStandard() {
  // 2 + 4 × 56 = 226 zero bytes.
  TRecordData data(2 + 4 * kPaletteSize, 0);
  // The count goes in the low byte only; 56 fits there and the high byte stays 0.
  data[0] = kPaletteSize;
  auto record = std::make_unique<TPaletteRecord>(kPaletteRecordId, std::move(data));
  for (int i = 0; i < kPaletteSize; ++i) {
    // SetColor checks against Count(), so the count must already be in data[0].
    record->SetColor(i, StandardPaletteColor(i));
  }
  return record;
}

TColor TPaletteRecord::GetColor(int index) const {
  if (index < 0 || index >= Count()) {
    RaiseXls(TXlsMessage::IndexOutOfRange,
             {std::int64_t{index}, std::string("Palette Color Index"), std::int64_t{0}, std::int64_t{Count() - 1}});
  }
  // The fourth stored byte is masked off.
  return static_cast<TColor>(GetCardinal(2 + 4 * static_cast<std::size_t>(index)) & 0x00FFFFFF);
}

void TPaletteRecord::SetColor(int index, TColor color) {
  if (index < 0 || index >= Count()) {
    // An index outside 0 to Count() - 1 raises TooManyEntries.
    RaiseXls(TXlsMessage::TooManyEntries, {std::int64_t{index}, std::int64_t{Count() - 1}});
  }
  // The fourth byte is written as 0.
  SetCardinal(2 + 4 * static_cast<std::size_t>(index), static_cast<std::uint32_t>(color) & 0x00FFFFFF);
}

} // namespace foliant
