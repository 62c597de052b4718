#pragma once
// ROW (0x0208): one row's first and last cell column, height, options and format.
//
//   0 row          2 first column with a cell     4 last column with a cell + 1
//   6 height in twips (1/20 point)   8, 10 reserved
//  12 options: bits 0-2 outline level, bit 5 hidden, bit 6 height set by hand, bit 7 own
//     format, bit 8 always set     14 bits 0-11 XF index (MS-XLS 2.4.221)

#include "xlsAdapter/records/BaseRowColRecord.h"

namespace foliant {

inline constexpr std::uint16_t kRowRecordId = 0x0208;
inline constexpr std::uint16_t kDefaultRowHeight = 255;  // 12.75 points
inline constexpr std::uint16_t kDefaultXF = 15;

class TRowRecord final : public TBaseRowColRecord {
public:
  static constexpr std::uint16_t kOutlineMask = 0x0007;
  static constexpr std::uint16_t kHidden = 0x0020;
  static constexpr std::uint16_t kHeightSetByHand = 0x0040;
  static constexpr std::uint16_t kOwnFormat = 0x0080;
  static constexpr std::uint16_t kAlwaysSet = 0x0100;

  // Raises "Record with ID 0x%x is invalid" for data shorter than 16 bytes; the reserved
  // word at 8 is cleared.
  TRowRecord(std::uint16_t id, TRecordData data);
  // Height 255, options 0x0100, XF 15, no columns.
  [[nodiscard]] static std::unique_ptr<TRowRecord> CreateStandard(std::uint16_t row);
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;

  // Only the row moves: the column fields describe the row's cells and are recomputed by
  // the cell store after column changes.
  void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                       const TSheetInfo& sheetInfo) override;
  void AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset) override;

  [[nodiscard]] std::uint16_t FirstColumn() const { return GetWord(2); }
  [[nodiscard]] std::uint16_t LastColumnPlus1() const { return GetWord(4); }
  void SetFirstColumn(std::uint16_t column) { SetWord(2, column); }
  void SetLastColumnPlus1(std::uint16_t column) { SetWord(4, column); }
  [[nodiscard]] std::uint16_t Height() const { return GetWord(6); }
  void SetHeight(std::uint16_t twips) { SetWord(6, twips); }
  [[nodiscard]] std::uint16_t Options() const { return GetWord(12); }
  void SetOptions(std::uint16_t options) { SetWord(12, options); }
  void SetOption(std::uint16_t bits, bool on);
  [[nodiscard]] bool HasOption(std::uint16_t bits) const { return (Options() & bits) == bits; }

  // Default: nothing but the always-set bit in the options.
  [[nodiscard]] bool IsDefault() const { return Options() == kAlwaysSet; }
  // The stored XF when the row has its own format, else 15.
  [[nodiscard]] std::uint16_t GetXF() const;
  // Stores the XF, marks the row as formatted.
  void SetXF(std::uint16_t xf);
  [[nodiscard]] int OutlineLevel() const { return Options() & kOutlineMask; }
  void SetOutlineLevel(int level);
};

} // namespace foliant
