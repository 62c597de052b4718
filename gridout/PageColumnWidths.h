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

// The texts of rows sampled evenly over a list, in the units of the needs: each cell's text
// on one line (0 for an empty one), row after row, `Columns` to a row; each row stands for
// `RowsPerSample` rows of the list. Layouts are weighed by the lines these rows take: one
// long text costs its own row's lines, not the whole list's layout.
struct SampledRowTexts {
  std::size_t Columns = 0;
  std::vector<int> Widths;
  double RowsPerSample = 1.0;

  [[nodiscard]] std::size_t RowCount() const { return Columns == 0 ? 0 : Widths.size() / Columns; }
  // Keeps the first `columns` columns of each row.
  void KeepColumns(std::size_t columns);
};

// A list whose columns cannot all keep their texts on one line across one page is laid out
// in strips: the first column (as wide in every strip) and as many of the others as the page
// holds, the next ones on following pages with the first column again. The first column keeps
// kFirstColumnShareOfPage of the page (or what it wants, when less); the others keep their
// widest words whole where the room beside the first holds them. Among the first column's
// widths and the packings tried, the one whose rows take the fewest lines wins, each strip
// counting all its rows again plus half a page (`linesPerPage`, 0 when not known: a line),
// and each column's widest word broken adding kBrokenWordCost of the lines, up to half a page
// (the names' twice, a word broken onto more than two lines twice): so a long name breaks where keeping it
// whole would cost the other rows more, and a word no room beside the names holds breaks
// beside other columns where a strip of its own would cost more. Each strip's columns beside
// the first share the rest by need.
// Without `rows`, the needs' widest texts stand for one row.
// With no page (`textWidth` not positive) or one column, one strip fitted by FitColumnsByNeed.
[[nodiscard]] std::vector<ColumnStrip> StripColumnsByNeed(std::span<const ColumnNeed> needs, int textWidth,
                                                          int minWidth, const SampledRowTexts* rows = nullptr,
                                                          double linesPerPage = 0);

// What a broken word costs: this share more of a layout's lines, up to half a page, so that a
// word is kept whole where that costs a short list less than this share (twice for the
// names), and a long list no more than about a page.
inline constexpr double kBrokenWordCost = 0.15;

// The font of a list that a turned page alone does not lay out in fewer strips, against the
// one it is measured in: a quarter smaller.
inline constexpr double kSmallerFontScale = 0.75;

// A page a list may be laid out on: the width of its text, the scale of the list's font
// against the one the needs were measured in, and how many lines of the measured font the
// page holds (0 when not known).
struct ColumnPageChoice {
  int TextWidth = 0;
  double FontScale = 1.0;
  double LinesPerPage = 0;
};

// Among `choices` (the preferred first: the page as set up, then the turned page, then the
// smaller font), the index of the one whose layout (StripColumnsByNeed) costs the fewest
// pages: its rows' lines and broken words over the lines a page holds in the measured font
// (a smaller font saves lines, strips and broken words, not paper by its smaller lines, so
// that it is taken only where the list reads better in it). A later choice must save a
// twentieth and half a page to be taken (half a line where the lines a page holds are not known). `minWidth` is the least column width at the measured font.
[[nodiscard]] std::size_t ChooseColumnPage(std::span<const ColumnNeed> needs, std::span<const ColumnPageChoice> choices,
                                           int minWidth, const SampledRowTexts* rows = nullptr);

} // namespace foliant
