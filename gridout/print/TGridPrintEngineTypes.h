#pragma once
// Private pieces of the grid print engine shared by its source files.

#include "gridout/print/TGridPrintEngine.h"
#include "platform/base/FontSpec.h"
#include "platform/gfx/LogFont.h"

#include <vector>

namespace foliant {

// A font of the page setup or the grid at a height in logical units.
inline LogFont printLogFont(const FontSpec& fontSpec, int height) {
  LogFont f = LogFont::fromFontSpec(fontSpec, 72);
  f.height = height;
  return f;
}

struct TGridPrintEngine::Strip {
  int Index = 0;
  int First = 0;
  int Last = -1;
  // Columns printed again at the strip's left (the fixed columns, or the names), none when
  // RepeatedLast < RepeatedFirst.
  int RepeatedFirst = 0;
  int RepeatedLast = -1;
  std::vector<int> Positions;          // left edge of every display column (P), right edge at c + 1
  std::vector<int> RepeatedPositions;  // the same for the repeated columns
  [[nodiscard]] bool RepeatsColumns() const { return RepeatedLast >= RepeatedFirst; }
};

struct TGridPrintEngine::PageWalk {
  int NextRow = 0;     // the row after the page's last row step
  int Y = 0;           // y below the page's last row
  int RowSteps = 0;    // rows stepped over (drawn or left out)
  bool Broke = false;  // a page break follows (else the strip ends)
  bool Cancelled = false;
};

struct TGridPrintEngine::CellDraw {
  int Col = 0;         // display column
  int RealCol = 0;
  int Row = 0;
  int FirstCol = 0;    // first column of the span being drawn
  int Y = 0;           // top of the row
  int RowPitch = 0;    // RH
  TCellSpan Span;
  Rect Box;            // the cell: left, top (Y), right, bottom (below Y)
  int StripRight = 0;  // right edge of the strip
  TCellBorders Borders = 0;
  Pen LinePen;
};

} // namespace foliant
