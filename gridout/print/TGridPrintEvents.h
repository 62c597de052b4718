#pragma once
// Hooks of the grid's printing. None is needed and the program assigns none; they let a
// caller adjust widths, heights, page breaks, page numbers, cell lines and the page range,
// or draw over cells. Lengths are in tenths of a millimetre, page numbers count from 1.

#include "platform/gfx/Canvas.h"

#include <cstdint>
#include <functional>
#include <string>

namespace foliant {

// The lines of one printed cell.
enum TCellBorder : std::uint8_t { cbTop = 1, cbLeft = 2, cbRight = 4, cbBottom = 8 };
using TCellBorders = std::uint8_t;

// Progress states of a print or preview run.
enum TPrintProgressState : int {
  psPrintStart = 0,    // before a run
  psPrintRow = 1,      // a row step
  psPrintDone = 2,     // after a run
  psPrintPartRow = 3,  // a row step of a range that leaves out body rows at either end
};

struct TGridPrintEvents {
  // Fit to page fpCustom, when the factor is not 1: Allow false keeps the widths unscaled.
  std::function<void(double& scaleFactor, bool& allow)> OnFitToPage;
  // Once per column of the range, after fitting (display column index).
  std::function<void(int col, int& width)> OnPrintSetColumnWidth;
  // When a row's height is measured from its cells.
  std::function<void(int row, int& height)> OnPrintSetRowHeight;
  // A page starts being drawn; pageYSize is the page bottom (negative).
  std::function<void(Canvas& canvas, int pageNr, int pageXSize, int pageYSize)> OnPrintPage;
  // After every row step, with the next row; newPage true forces a page break there.
  std::function<void(int row, bool& newPage)> OnPrintNewPage;
  // A drawn page ends: the row after its last one and the y below it.
  std::function<void(Canvas& canvas, int lastRow, int lastRowOffset, int lastPage, int pageXSize,
                     int pageYSize)> OnPrintPageDone;
  // Right after OnPrintPageDone; cancel true stops the run after this page.
  std::function<void(int pageNr, bool& cancel)> OnPrintCancel;
  // The page number text of a page, which the handler may replace.
  std::function<void(int pageNum, int pageColNum, std::string& text)> OnPrintGetPageNum;
  // After counting: the pages to print (a zero bound or from > to prints nothing).
  std::function<void(int nrOfPages, int& fromPage, int& toPage)> OnPrintStart;
  // The word wrap of one cell (real column).
  std::function<void(int col, int row, bool& wordWrap)> OnGetWordWrap;
  // The lines of one printed cell and the pen they are drawn with (only width and colour
  // are kept). Raised for every cell when assigned.
  std::function<void(int row, int col, Pen& pen, TCellBorders& borders)> OnGetCellPrintBorder;
  // After a cell is drawn, with its rectangle in device pixels (canvas in MM_TEXT).
  std::function<void(Canvas& canvas, int col, int row, const Rect& rect)> OnCustomCellDraw;
  // After a cell is measured, with its size.
  std::function<void(Canvas& canvas, int col, int row, Size& size)> OnCustomCellSize;
  // Progress of a run: state and row index (-1 before and after a run).
  std::function<void(TPrintProgressState state, int index)> OnPrintProgress;
};

} // namespace foliant
