#pragma once
// Column widths of a grid laid out across a page (printed, previewed or in an RTF table).
//
// Natural widths follow the longest text of a column, so one long file name would make its
// column wider than the page, and fitting the page would then shrink everything else to
// nothing. No column takes more than kColumnShareOfPage of the page's text width; a longer
// text wraps inside its own cell, and the other columns keep their natural widths.

#include <span>
#include <vector>

namespace foliant {

inline constexpr double kColumnShareOfPage = 0.4;

// Column widths of a long grid are measured on a sample of its rows spread evenly over it,
// so a list of a million rows is not measured cell by cell before its first page.
inline constexpr int kWidthSampleRows = 4096;

// The step between the rows measured for column widths among `rows` rows: every row while
// there are fewer than twice kWidthSampleRows, else every step-th one (about
// kWidthSampleRows of them).
[[nodiscard]] int WidthSampleStep(int rows);

// The widest a column may be on a page whose text is `textWidth` wide.
[[nodiscard]] int MaxColumnWidth(int textWidth);

// Caps every width at MaxColumnWidth(textWidth) (none when `textWidth` is not positive);
// returns, by position, which were capped.
std::vector<bool> CapColumnWidths(std::span<int> widths, int textWidth);

// Caps the widths, then, when they still add up to more than `textWidth`, scales them all
// down to fit; none goes below `minWidth` (so only columns too many for `minWidth` each
// leave the total above `textWidth`).
void FitColumnWidths(std::span<int> widths, int textWidth, int minWidth);

// Caps the widths, then, when they still add up to more than `textWidth`, lowers the widest
// to one limit that makes them fit: columns narrower than the limit keep their widths, so
// short texts (a size, a date) stay on one line while long names wrap. When that limit
// would fall below `minWidth`, the page is shared as FitColumnWidths does.
void FitWidestColumns(std::span<int> widths, int textWidth, int minWidth);

} // namespace foliant
