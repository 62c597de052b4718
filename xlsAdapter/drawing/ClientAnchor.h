#pragma once
// Where an object sits on a sheet: the cells of its top-left and bottom-right corners
// (0-based) with offsets inside them (1/1024 of the column width, 1/255 of the row
// height), and in Flag bits 0-1 how it follows the cells: 0 moves and sizes with them,
// 1 or 2 moves but keeps its size, 3 neither moves nor sizes.

#include <cstdint>

namespace foliant {

struct TClientAnchor {
  std::uint16_t Flag = 0;
  std::uint16_t Col1 = 0;
  std::uint16_t Dx1 = 0;
  std::uint16_t Row1 = 0;
  std::uint16_t Dy1 = 0;
  std::uint16_t Col2 = 0;
  std::uint16_t Dx2 = 0;
  std::uint16_t Row2 = 0;
  std::uint16_t Dy2 = 0;
  friend bool operator==(const TClientAnchor&, const TClientAnchor&) = default;
};

} // namespace foliant
