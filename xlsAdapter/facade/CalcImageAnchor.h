#pragma once
// Placing a box given in screen pixels (a picture or a comment box) on a sheet: the cells of
// its corners and the offsets inside them, from the sheet's current column widths and row
// heights (a column is GetColumnWidthHiddenIsZero / (256 / 7) pixels wide, a row its height
// in twips / 15 pixels high).

#include "xlsAdapter/drawing/ImageProperties.h"

#include <cstdint>

namespace foliant {

class TExcelFile;

// The anchor of a box Height x Width pixels whose top-left corner lies OffsetY, OffsetX
// pixels below and right of the top-left corner of cell (Row, Col) (1-based). Offsets that
// run past a cell move on to the next ones; a box that would end below row 65536 or right
// of column 256 moves up or left to end there. Every conversion to an integer rounds halves
// to the even neighbour. Without a file: "There is no open file".
[[nodiscard]] TImageProperties CalcImageAnchor(TExcelFile* file, std::int32_t row, std::int32_t col,
                                               std::int32_t offsetY, std::int32_t offsetX, double height,
                                               double width);

} // namespace foliant
