/*
 * Converts between a cell plus an offset inside it and a distance from the sheet's edge. The base
 * class sums CellSize on every call. TCachedSheetMeasure builds running sums once per axis,
 * answers CellStart by lookup and answers CellAt by binary search. Distance and Locate go through
 * the virtual CellStart and CellAt, so they work with either class.
 */
#include "xlsAdapter/drawing/SheetMeasure.h"

#include <algorithm>

namespace foliant {
namespace {

std::size_t AxisIndex(TSheetAxis axis) { return axis == TSheetAxis::Columns ? 0 : 1; }

// Indexes past the end clamp to CellCount, so CellStart gives the whole axis size there; negative
// indexes give 0.
std::int32_t ClampIndex(TSheetAxis axis, std::int32_t index) {
  return std::clamp(index, 0, TSheetMeasure::CellCount(axis));
}

} // namespace

// Example: 7/2 gives quotient 3 and twiceRest 2, which equals the denominator while the quotient
// is odd, so the result is 4. 5/2 stays 2 because 2 is even. 7/3 gives twiceRest 2, which is below
// 3, so the result is 2.
std::int64_t DivideRoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
  const std::int64_t quotient = numerator / denominator;
  const std::int64_t twiceRest = 2 * (numerator % denominator);
  if (twiceRest > denominator || (twiceRest == denominator && (quotient & 1) != 0)) {
    return quotient + 1;
  }
  return quotient;
}

std::int64_t TSheetMeasure::CellStart(TSheetAxis axis, std::int32_t index) const {
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < ClampIndex(axis, index); ++i) {
    sum += CellSize(axis, i);
  }
  return sum;
}

std::int32_t TSheetMeasure::CellAt(TSheetAxis axis, std::int64_t distance) const {
  std::int32_t last = 0;
  std::int64_t sum = 0;
  // A cell becomes the answer when its start (the sum before its size is added) is at most
  // Distance. Zero-size cells share a start, so the last of them wins, and a negative distance
  // leaves cell 0.
  for (std::int32_t i = 0; i < CellCount(axis) && sum <= distance; ++i) {
    last = i;
    sum += CellSize(axis, i);
  }
  return last;
}

std::int64_t TSheetMeasure::Distance(TSheetAxis axis, std::uint16_t cell, std::uint16_t offset) const {
  // Negative sizes count as 0. Example: a column 2048 wide with offset 512 adds 2048*512/1024 =
  // 1024 to its start.
  const std::int64_t size = std::max<std::int64_t>(CellSize(axis, cell), 0);
  return CellStart(axis, cell) + DivideRoundHalfEven(size * offset, OffsetUnits(axis));
}

void TSheetMeasure::Locate(TSheetAxis axis, std::int64_t distance, std::uint16_t& cell, std::uint16_t& offset) const {
  const std::int32_t found = CellAt(axis, distance);
  const std::int64_t size = CellSize(axis, found);
  // A distance before cell 0 gives inside 0. Example: a 300-twip row with 150 inside gives
  // 150*255/300 = 127.5, which rounds to the even neighbour 128.
  const std::int64_t inside = std::max<std::int64_t>(distance - CellStart(axis, found), 0);
  std::int64_t units = 0;
  // A zero-size (hidden) cell keeps offset 0 and avoids dividing by zero. Units are capped at a
  // whole cell because CellAt may return the last cell when Distance lies past its end.
  if (size > 0) {
    units = std::min(DivideRoundHalfEven(inside * OffsetUnits(axis), size), OffsetUnits(axis));
  }
  cell = static_cast<std::uint16_t>(found);
  offset = static_cast<std::uint16_t>(units);
}

std::int64_t TCachedSheetMeasure::CellSize(TSheetAxis axis, std::int32_t index) const {
  return m_sheet.CellSize(axis, index);
}

const std::vector<std::int64_t>& TCachedSheetMeasure::Starts(TSheetAxis axis) const {
  std::vector<std::int64_t>& starts = m_starts[AxisIndex(axis)];
  if (starts.empty()) {
    const std::int32_t count = CellCount(axis);
    // starts[i] is the start of cell i and starts[count] is the full axis size, hence count + 1
    // entries. The vector is filled only while it is empty, so sizes changed afterwards are not
    // seen.
    starts.resize(static_cast<std::size_t>(count) + 1, 0);
    for (std::int32_t i = 0; i < count; ++i) {
      starts[static_cast<std::size_t>(i) + 1] = starts[static_cast<std::size_t>(i)] + m_sheet.CellSize(axis, i);
    }
  }
  return starts;
}

std::int64_t TCachedSheetMeasure::CellStart(TSheetAxis axis, std::int32_t index) const {
  return Starts(axis)[static_cast<std::size_t>(ClampIndex(axis, index))];
}

std::int32_t TCachedSheetMeasure::CellAt(TSheetAxis axis, std::int64_t distance) const {
  // Starts are ascending (sizes are not negative): the last cell starting at or before the
  // distance, the same one the walk of the base class stops at.
  const auto& starts = Starts(axis);
  // The last entry is left out of the search, so the answer never passes the last cell, just as
  // the base walk stops at CellCount.
  const auto cellsEnd = starts.end() - 1;
  // upper_bound finds the first start past Distance, and the cell before it is the answer.
  // Example: sizes 100, 0, 150 give starts 0, 100, 100. A distance of 100 returns the end, so the
  // answer is cell 2, as the walk also gives.
  const auto after = std::upper_bound(starts.begin(), cellsEnd, distance);
  // A distance below every start (a negative one) gives cell 0, as in the base walk.
  if (after == starts.begin()) {
    return 0;
  }
  return static_cast<std::int32_t>(after - starts.begin() - 1);
}

} // namespace foliant
