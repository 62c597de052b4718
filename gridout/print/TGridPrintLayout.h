#pragma once
// Where the pages of a grid print begin: the column widths after fitting, the column strips
// and the first row of every page. Counting the pages produces it; drawing any page then
// starts from its entry instead of laying out every page before it.

#include <cstddef>
#include <vector>

namespace foliant {

// Display columns First..Last printed side by side on the pages of one strip; a strip after
// the first of a list laid out by need has its first column (the names) again at its left.
struct TGridPrintStrip {
  int First = 0;
  int Last = -1;
  int RepeatedColumn = -1;  // display column printed again at the left, -1 none
};

struct TGridPrintPageStart {
  int Strip = 0;        // index into Strips
  int Row = 0;          // first row step of the page (past the range's end for an empty page)
  int PageInStrip = 0;  // 0 for the first page of a strip
};

struct TGridPrintLayout {
  std::vector<int> Widths;     // printed width of every display column, 0.1 mm
  std::vector<bool> Capped;    // by display column: narrower than its widest text (texts wrap)
  // By display column: no heading nor text in any row, left out of a list laid out by need.
  std::vector<bool> Blank;
  // The measured widths come from a sample of the rows: a text wider than the widest of the
  // sample wraps in its cell rather than being cut off.
  bool WidthsSampled = false;
  std::vector<int> RowHeights; // by grid row: printed height measured while laying out, or -1
  double FitFactor = 1.0;      // scale of widths, row heights and printed fonts
  bool Turned = false;         // laid out on the page turned on its side (fewer strips)
  int PageWidth = 0;           // 0.1 mm, of the page laid out on (turned or not)
  int PageBottom = 0;          // y of the page bottom, negative (y grows upward)
  std::vector<TGridPrintStrip> Strips;
  std::vector<TGridPrintPageStart> Pages;
  bool MoreThanOneStrip = false;  // page numbers take the page-strip form
  bool Complete = true;           // false when laid out only up to a requested page

  [[nodiscard]] int PageCount() const { return static_cast<int>(Pages.size()); }
};

} // namespace foliant
