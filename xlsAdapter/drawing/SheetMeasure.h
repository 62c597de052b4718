#pragma once
// How a drawing measures positions on its sheet: column widths (1/256 of a character) and
// row heights (twips), hidden columns and rows counting 0. The worksheet implements
// CellSize; anchors turn a cell and an offset inside it (1/1024 of the width, 1/255 of the
// height) into a distance from the sheet's edge and back.

#include "xlsAdapter/cells/RangeValuesList.h"  // TSheetAxis

#include <cstdint>
#include <vector>

namespace foliant {

class TSheetMeasure {
public:
  virtual ~TSheetMeasure() = default;

  // Width of a column or height of a row; 0 when hidden.
  [[nodiscard]] virtual std::int64_t CellSize(TSheetAxis axis, std::int32_t index) const = 0;
  // Sum of the sizes before Index (the default adds them up one by one).
  [[nodiscard]] virtual std::int64_t CellStart(TSheetAxis axis, std::int32_t index) const;
  // The last cell whose start is at most Distance, walking from 0 (cell 0 for a negative
  // distance; never past the last column or row).
  [[nodiscard]] virtual std::int32_t CellAt(TSheetAxis axis, std::int64_t distance) const;

  // The distance of (Cell, Offset) from the sheet's edge, rounded half to even.
  [[nodiscard]] std::int64_t Distance(TSheetAxis axis, std::uint16_t cell, std::uint16_t offset) const;
  // The cell and offset at a distance (the offset at most a whole cell, 0 in an empty one).
  void Locate(TSheetAxis axis, std::int64_t distance, std::uint16_t& cell, std::uint16_t& offset) const;

  [[nodiscard]] static std::int32_t CellCount(TSheetAxis axis) { return axis == TSheetAxis::Columns ? 256 : 65536; }
  // Units of an offset in one cell: 1024 for columns, 255 for rows.
  [[nodiscard]] static std::int64_t OffsetUnits(TSheetAxis axis) { return axis == TSheetAxis::Columns ? 1024 : 255; }
};

// A measure that adds the sizes up once (per axis, on first use) so that many anchors are
// measured without walking the sheet each time. Valid while the sizes do not change.
class TCachedSheetMeasure final : public TSheetMeasure {
public:
  explicit TCachedSheetMeasure(const TSheetMeasure& sheet) : m_sheet(sheet) {}
  [[nodiscard]] std::int64_t CellSize(TSheetAxis axis, std::int32_t index) const override;
  [[nodiscard]] std::int64_t CellStart(TSheetAxis axis, std::int32_t index) const override;
  [[nodiscard]] std::int32_t CellAt(TSheetAxis axis, std::int64_t distance) const override;

private:
  const std::vector<std::int64_t>& Starts(TSheetAxis axis) const;

  const TSheetMeasure& m_sheet;
  mutable std::vector<std::int64_t> m_starts[2];  // CellCount + 1 running sums per axis
};

// Integer division rounded to the nearest, halves to the even neighbour (Numerator >= 0,
// Denominator > 0).
[[nodiscard]] std::int64_t DivideRoundHalfEven(std::int64_t numerator, std::int64_t denominator);

} // namespace foliant
