#include "xlsAdapter/facade/CalcImageAnchor.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/facade/TExcelFile.h"

#include <cmath>

namespace foliant {
namespace {

constexpr std::int32_t kLastRow = 65536;
constexpr std::int32_t kLastCol = 256;
constexpr double kColumnUnitsPerPixel = 256.0 / 7.0;
constexpr double kTwipsPerPixel = 15.0;

// Nearest integer, halves to the even neighbour (the default rounding mode).
std::int32_t RoundEven(double value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

// Pixel sizes of the sheet's columns and rows; those past the sheet count as the defaults,
// so that a box may be measured beyond the last row before it is moved back.
class TPixelSizes {
public:
  explicit TPixelSizes(TExcelFile& file) : m_file(file) {}

  [[nodiscard]] double Width(std::int32_t col) const {
    const std::int32_t units = col >= 1 && col <= kLastCol ? m_file.GetColumnWidthHiddenIsZero(col)
                                                           : m_file.GetDefaultColWidth();
    return units / kColumnUnitsPerPixel;
  }
  [[nodiscard]] double Height(std::int32_t row) const {
    const bool own = row >= 1 && row <= kLastRow && !m_file.IsEmptyRow(row);
    return (own ? m_file.GetRowHeight(row) : m_file.GetDefaultRowHeight()) / kTwipsPerPixel;
  }

private:
  TExcelFile& m_file;
};

// Offset units of a distance inside a cell of Size pixels (0 in a cell of no size).
std::int32_t OffsetUnits(double distance, double size, double units) {
  return size > 0 ? RoundEven(distance * units / size) : 0;
}

// Skips whole cells while the distance runs past them; Cell and Distance are updated.
template <typename Size>
void SkipCells(std::int32_t& cell, double& distance, std::int32_t last, Size size) {
  while (cell <= last && distance > size(cell)) {
    distance -= size(cell);
    ++cell;
  }
}

// The cell where a box of Length pixels ends when it starts Start pixels into cell First,
// and the offset units of its end inside that cell.
template <typename Size>
void FindEnd(std::int32_t first, double start, double length, std::int32_t limit, double units, Size size,
             std::int32_t& lastCell, std::int32_t& lastOffset) {
  std::int32_t cell = first;
  double covered = size(cell) - start;
  while (cell < limit && length >= RoundEven(covered)) {
    ++cell;
    covered += size(cell);
  }
  lastCell = cell;
  lastOffset = OffsetUnits(size(cell) - (covered - length), size(cell), units);
}

} // namespace

TImageProperties CalcImageAnchor(TExcelFile* file, std::int32_t row, std::int32_t col, std::int32_t offsetY,
                                 std::int32_t offsetX, double height, double width) {
  if (file == nullptr) {
    RaiseXls(TXlsMessage::NoOpenFile);
  }
  const TPixelSizes sizes(*file);
  const auto colWidth = [&sizes](std::int32_t c) { return sizes.Width(c); };
  const auto rowHeight = [&sizes](std::int32_t r) { return sizes.Height(r); };
  std::int32_t c = col;
  std::int32_t r = row;
  double x = offsetX;
  double y = offsetY;
  SkipCells(c, x, kLastCol, colWidth);
  SkipCells(r, y, kLastRow, rowHeight);
  if (r < 1) {
    r = 1;
    y = 0;
  }
  if (c < 1) {
    c = 1;
    x = 0;
  }
  TImageProperties anchor;
  anchor.FirstRow = r;
  anchor.FirstColumn = c;
  anchor.FirstColumnOffset = OffsetUnits(x, colWidth(c), 1024);
  anchor.FirstRowOffset = OffsetUnits(y, rowHeight(r), 255);
  // The box may be measured past the sheet's end (up to twice its size) and is moved back.
  FindEnd(r, y, height, 2 * kLastRow, 255, rowHeight, anchor.LastRow, anchor.LastRowOffset);
  FindEnd(c, x, width, 2 * kLastCol, 1024, colWidth, anchor.LastColumn, anchor.LastColumnOffset);
  if (anchor.LastRow > kLastRow) {
    anchor.FirstRow -= anchor.LastRow - kLastRow;
    anchor.LastRow = kLastRow;
  }
  if (anchor.LastColumn > kLastCol) {
    anchor.FirstColumn -= anchor.LastColumn - kLastCol;
    anchor.LastColumn = kLastCol;
  }
  anchor.FirstColumn = std::max(anchor.FirstColumn, 1);
  anchor.FirstRow = std::max(anchor.FirstRow, 1);
  return anchor;
}

} // namespace foliant
