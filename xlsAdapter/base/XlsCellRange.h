#pragma once
// Cell ranges and named ranges as the workbook engine passes them.

#include <cstdint>
#include <string>

namespace foliant {

// Four 32-bit integers: left column, top row, right column, bottom row (0-based).
struct TXlsCellRange {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  friend bool operator==(const TXlsCellRange&, const TXlsCellRange&) = default;
};

// The whole sheet: columns 0-255, rows 0-65535.
inline constexpr TXlsCellRange kWholeSheetRange{0, 0, 255, 65535};

// A copy moved by RowOffset rows and ColOffset columns.
[[nodiscard]] TXlsCellRange OffsetRange(const TXlsCellRange& range, std::int32_t rowOffset, std::int32_t colOffset);

// A defined name as the facade adds it: name, formula text, option flags and sheet
// (0-based; negative for a global name).
struct TXlsNamedRange {
  std::string Name;
  std::string RangeFormula;
  std::uint32_t OptionFlags = 0;
  std::int32_t NameSheetIndex = 0;
};

void InitNamedRange(TXlsNamedRange& namedRange);

} // namespace foliant
