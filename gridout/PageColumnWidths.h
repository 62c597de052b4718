#pragma once
// Column widths of a grid laid out across a page (printed, previewed or in an RTF table).
//
// Natural widths follow the longest text of a column, so one long file name would make its
// column wider than the page, and fitting the page would then shrink everything else to
// nothing. No column takes more than kColumnShareOfPage of the page's text width for its
// texts; a longer text wraps inside its own cell. A column is never narrower than its widest
// word where the page has room for it: only a word wider than that breaks, and asks for no
// more room than a long text.
// Columns that do not fit whole are given room by need (FitColumnsByNeed).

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

// The widest a column's texts make it on a page whose text is `textWidth` wide (its widest
// word may make it wider).
[[nodiscard]] int MaxColumnWidth(int textWidth);

// Caps every width at MaxColumnWidth(textWidth) (none when `textWidth` is not positive), or
// at the column's widest word in `words` (by position, when given) where that is wider, up
// to `textWidth`; returns, by position, which were capped.
std::vector<bool> CapColumnWidths(std::span<int> widths, int textWidth, std::span<const int> words = {});

// The first column (the names the list is read by) keeps this share of the page however
// many columns follow, when the columns do not get what they need.
inline constexpr double kFirstColumnShareOfPage = 0.2;

// What a column wants across a page: `natural` holds the widest text of its rows on one
// line; below `floor` (its widest word, the heading's included) words break inside. A
// heading breaks between its words, so a heading word wider than the rows' texts raises only
// the floor.
struct ColumnNeed {
  int natural = 0;
  int floor = 0;
};

// Widths for columns laid across a page whose text is `textWidth` wide, given by need. A
// column wants its natural width up to MaxColumnWidth and its floor where `textWidth` holds
// it (a wider floor only up to MaxColumnWidth), and at least `minWidth` where it wants that
// much.
// - What the columns want fits: they get it.
// - Their floors fit: every column gets its floor, and the room left goes to the columns
//   that want more, narrowest first, up to one limit: short texts stay on one line, words
//   stay whole, long texts wrap between words.
// - Not even the floors fit: the first column keeps kFirstColumnShareOfPage of the page (or
//   what it wants, when less; more when the others' rows leave more). The others' rows come
//   before their headings: the widest texts give way first, down to `minWidth` (so only
//   columns too many for `minWidth` each leave the total above `textWidth`), and what the
//   rows leave goes to the headings' words, the narrowest first. An empty column asks only
//   for its heading, and so gets the least width here.
[[nodiscard]] std::vector<int> FitColumnsByNeed(std::span<const ColumnNeed> needs, int textWidth, int minWidth);

// Columns laid side by side on the pages of one strip: positions into the needs, the first
// column (the names the list is read by) first in every strip, with their widths.
struct ColumnStrip {
  std::vector<int> Columns;
  std::vector<int> Widths;
};

// A list whose columns cannot all keep their words whole across one page is printed in
// strips: the first column and as many of the others as keep their widest words whole, the
// next ones on following pages with the first column again. The first column is as wide in
// every strip, and keeps kFirstColumnShareOfPage of the page (or what it wants, when less)
// and its widest word (up to all but kFirstColumnShareOfPage of the page, where the page
// holds it); each strip's
// columns share the rest by need (FitColumnsByNeed). A column whose widest word is wider than
// the room beside the first column takes all that room, in a strip of its own, so that the
// word breaks in as few pieces as the page allows.
// With no page (`textWidth` not positive) or one column, one strip fitted by FitColumnsByNeed.
[[nodiscard]] std::vector<ColumnStrip> StripColumnsByNeed(std::span<const ColumnNeed> needs, int textWidth,
                                                          int minWidth);

// The font of a list that a turned page alone does not lay out in fewer strips, against the
// one it is measured in: a quarter smaller.
inline constexpr double kSmallerFontScale = 0.75;

// A page a list may be laid out on: the width of its text and the scale of the list's font
// against the one the needs were measured in.
struct ColumnPageChoice {
  int TextWidth = 0;
  double FontScale = 1.0;
};

// Among `choices` (the preferred first: the page as set up, then the turned page, then the
// smaller font), the index of the first that breaks the fewest columns' widest words (a word
// counted twice where it takes more than two lines, the names' word as two words) and,
// among those, lays the columns out in the fewest strips, so a turned page or a smaller font
// is taken only where it keeps a word whole (or to two lines) or saves a strip. `minWidth`
// is the least column width at the measured font.
[[nodiscard]] std::size_t ChooseColumnPage(std::span<const ColumnNeed> needs, std::span<const ColumnPageChoice> choices,
                                           int minWidth);

} // namespace foliant
