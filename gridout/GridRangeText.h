#pragma once
// The clipboard text of a block of the staging grid.

#include "gridout/CellGridTypes.h"

#include <string>

namespace foliant {

class TCellGrid;

// Cells separated by TAB; each row ended by CR LF when the block spans several rows (none
// for a single row). A cell holding a line break or a tab goes in double quotes with its
// CR LF pairs turned into LFs and its double quotes doubled, so that it pastes as one cell. With
// `selectedOnly`, rows and columns outside the grid's disjunct selection are left out.
std::string GridRangeAsText(const TCellGrid& grid, const TGridRect& rect, bool selectedOnly);

} // namespace foliant
