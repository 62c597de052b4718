#include "gridout/PageColumnWidths.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

namespace foliant {

int WidthSampleStep(int rows) { return std::max(1, rows / kWidthSampleRows); }

int MaxColumnWidth(int textWidth) {
  return std::max(1, static_cast<int>(std::floor(std::max(textWidth, 0) * kColumnShareOfPage)));
}

std::vector<bool> CapColumnWidths(std::span<int> widths, int textWidth, std::span<const int> words) {
  std::vector<bool> capped(widths.size(), false);
  if (textWidth <= 0)
    return capped; // margins wider than the page: no page to take a share of
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const int cap = std::max(MaxColumnWidth(textWidth), i < words.size() ? std::min(words[i], textWidth) : 0);
    if (widths[i] > cap) {
      widths[i] = cap;
      capped[i] = true;
    }
  }
  return capped;
}

namespace {

long long sumOf(std::span<const int> widths) { return std::accumulate(widths.begin(), widths.end(), 0LL); }

// Each column between its `lower` and `upper` width at one limit for all: the highest whose
// widths fit `textWidth`, so the widest give way first. Lower widths that do not fit are kept.
std::vector<int> fillBetween(std::span<const int> lower, std::span<const int> upper, long long textWidth) {
  const auto widthsAt = [&](int limit) {
    std::vector<int> widths(lower.size());
    for (std::size_t i = 0; i < widths.size(); ++i)
      widths[i] = std::clamp(limit, lower[i], upper[i]);
    return widths;
  };
  if (lower.empty() || sumOf(upper) <= textWidth)
    return {upper.begin(), upper.end()};
  int fits = 0;
  int tooWide = *std::max_element(upper.begin(), upper.end());
  while (tooWide - fits > 1) {
    const int limit = fits + (tooWide - fits) / 2;
    (sumOf(widthsAt(limit)) <= textWidth ? fits : tooWide) = limit;
  }
  return widthsAt(fits);
}

// The widths between which a column is fitted, most wanted last.
struct NeedLevels {
  std::vector<int> least;   // no narrower
  std::vector<int> text;    // the rows' widest text on one line
  std::vector<int> words;   // every word whole
  std::vector<int> wanted;  // all of it
};

// A column wants its widest text up to MaxColumnWidth (longer texts wrap), and its widest
// word where `wordRoom` holds it; a wider word breaks anyway, and asks no more than a text.
NeedLevels needLevels(std::span<const ColumnNeed> needs, int textWidth, int minWidth, long long wordRoom) {
  NeedLevels levels;
  const int textCap = textWidth > 0 ? MaxColumnWidth(textWidth) : INT_MAX;
  const long long wordCap = textWidth > 0 ? wordRoom : INT_MAX;
  for (const ColumnNeed& need : needs) {
    const int word = need.floor <= wordCap ? need.floor : std::min(need.floor, textCap);
    levels.wanted.push_back(std::max(std::min(need.natural, textCap), word));
    levels.text.push_back(need.natural);
    levels.words.push_back(word);
  }
  for (std::size_t i = 0; i < needs.size(); ++i) {
    const int wanted = levels.wanted[i];
    levels.least.push_back(std::min(minWidth, wanted));
    levels.text[i] = std::clamp(levels.text[i], levels.least[i], wanted);
    levels.words[i] = std::clamp(levels.words[i], levels.least[i], wanted);
  }
  return levels;
}

// Not every word fits: the names keep their share; the others' rows come before their
// headings, and the widest texts give way first.
std::vector<int> shareTheRest(const NeedLevels& levels, long long textWidth) {
  const auto others = [](const std::vector<int>& level) { return std::span(level).subspan(1); };
  const long long share = std::llround(static_cast<double>(textWidth) * kFirstColumnShareOfPage);
  long long first = std::min<long long>(levels.wanted[0], std::max(share, textWidth - sumOf(others(levels.text))));
  // Where the others at their least leave the names less than their share, the names take
  // what is left, unless the table runs off the page anyway.
  const long long othersLeast = sumOf(others(levels.least));
  if (othersLeast + levels.least[0] <= textWidth)
    first = std::min(first, textWidth - othersLeast);
  const long long rest = textWidth - first;
  std::vector<int> widths{static_cast<int>(first)};
  const std::vector<int> rows = sumOf(others(levels.text)) <= rest
                                    ? fillBetween(others(levels.text), others(levels.wanted), rest)
                                    : fillBetween(others(levels.least), others(levels.text), rest);
  widths.insert(widths.end(), rows.begin(), rows.end());
  return widths;
}

} // namespace

std::vector<int> FitColumnsByNeed(std::span<const ColumnNeed> needs, int textWidth, int minWidth) {
  const NeedLevels levels = needLevels(needs, textWidth, minWidth, textWidth);
  if (textWidth <= 0 || sumOf(levels.wanted) <= textWidth)
    return levels.wanted; // no page to fit (margins wider than it), or nothing to fit
  if (sumOf(levels.words) <= textWidth)
    return fillBetween(levels.words, levels.wanted, textWidth);
  return shareTheRest(levels, textWidth);
}

void SampledRowTexts::KeepColumns(std::size_t columns) {
  if (columns >= Columns)
    return;
  std::vector<int> kept;
  kept.reserve(RowCount() * columns);
  for (std::size_t row = 0; row < RowCount(); ++row)
    kept.insert(kept.end(), Widths.begin() + static_cast<std::ptrdiff_t>(row * Columns),
                Widths.begin() + static_cast<std::ptrdiff_t>(row * Columns + columns));
  Widths = std::move(kept);
  Columns = columns;
}

namespace {

// The columns after the first, in strips whose widths (`widths`, by column) fit beside the
// first column's: each strip takes the next columns while they fit in `room`, and at least one.
std::vector<std::vector<int>> packStrips(std::span<const int> widths, long long room) {
  std::vector<std::vector<int>> strips;
  long long used = 0;
  for (std::size_t i = 1; i < widths.size(); ++i) {
    if (strips.empty() || (used + widths[i] > room && !strips.back().empty())) {
      strips.emplace_back();
      used = 0;
    }
    strips.back().push_back(static_cast<int>(i));
    used += widths[i];
  }
  return strips;
}

// How much a word `word` wide breaking in a column `room` wide counts: once where it breaks
// onto a second line, twice where onto more.
int brokenWordWeight(long long word, long long room) {
  if (word <= room)
    return 0;
  return word > 2 * room ? 2 : 1;
}

// Wrapped lines are not filled to the edge: a text wider than its column takes about a tenth
// more lines than its width alone says.
constexpr double kWrappedLineFill = 1.1;

double linesOf(double text, int width) {
  if (text <= width)
    return 1;
  return std::ceil(text * kWrappedLineFill / std::max(width, 1));
}

// At most this many rows of a sample are weighed for each layout tried: enough for the share of
// long texts, and quick for lists of many columns.
constexpr std::size_t kWeighedRows = 1024;

// The rows a layout is weighed by, at a font scale.
struct WeighedRows {
  const SampledRowTexts& rows;
  double scale = 1.0;
  std::size_t step = 1;

  [[nodiscard]] double weight() const { return rows.RowsPerSample * static_cast<double>(step); }
  [[nodiscard]] double text(std::size_t row, int column) const {
    return rows.Widths[row * rows.Columns + static_cast<std::size_t>(column)] * scale;
  }
};

// The lines the rows take laid out in `strips` (every strip all its rows again, and half a page
// more for the page it ends on), more for each column's widest word broken (`needs`, the first
// column's counting twice and once only).
double linesOfLayout(const std::vector<ColumnStrip>& strips, std::span<const ColumnNeed> needs, const WeighedRows& rows,
                     double linesPerPage) {
  double lines = 0;
  for (const ColumnStrip& strip : strips) {
    for (std::size_t row = 0; row < rows.rows.RowCount(); row += rows.step) {
      double most = 1;
      for (std::size_t i = 0; i < strip.Columns.size(); ++i)
        if (static_cast<std::size_t>(strip.Columns[i]) < rows.rows.Columns)
          most = std::max(most, linesOf(rows.text(row, strip.Columns[i]), strip.Widths[i]));
      lines += most * rows.weight();
    }
    lines += linesPerPage > 0 ? linesPerPage / 2 : 1;
  }
  int broken = strips.empty() ? 0 : 2 * brokenWordWeight(needs[0].floor, strips.front().Widths[0]);
  for (const ColumnStrip& strip : strips)
    for (std::size_t i = 1; i < strip.Columns.size(); ++i)
      broken += brokenWordWeight(needs[static_cast<std::size_t>(strip.Columns[i])].floor, strip.Widths[i]);
  // A broken word costs its share of a short list's lines, and no more than half a page of a
  // long one's: one long name costs a long list its own row's lines.
  const double perWord = std::min(lines * kBrokenWordCost, linesPerPage > 0 ? linesPerPage / 2 : lines);
  return lines + perWord * broken;
}

// Columns beside the first fitted into `room`: all they want where that fits, else their words
// whole and the rest shared at one limit, else their words giving way, the widest first.
std::vector<int> fitBeside(const NeedLevels& levels, std::span<const int> columns, long long room) {
  std::vector<int> least, words, wanted;
  for (const int c : columns) {
    least.push_back(levels.least[static_cast<std::size_t>(c)]);
    words.push_back(levels.words[static_cast<std::size_t>(c)]);
    wanted.push_back(levels.wanted[static_cast<std::size_t>(c)]);
  }
  if (sumOf(words) <= room)
    return fillBetween(words, wanted, room);
  return fillBetween(least, words, room);
}

// How the columns after the first are packed into strips beside it.
enum class Packing {
  WordsWhole,      // by their widest words
  TextsOnOneLine,  // by all they want, so short texts stay on one line
  LongWordsShared, // by their widest words, a word the room beside the first cannot hold by its
                   // column's share of the page: it breaks beside other columns
  LongWordsLeast,  // the same, such a word by its least width: it takes what the others leave
};

// The strips with the first column `first` wide, the others packed by `packing`.
std::vector<ColumnStrip> stripsBeside(std::span<const ColumnNeed> given, int textWidth, int minWidth, int first,
                                      Packing packing) {
  const long long beside = textWidth - first;
  std::vector<ColumnNeed> needs(given.begin(), given.end());
  needs[0] = {first, std::min(needs[0].floor, first)};
  // A word the room beside the first column holds stays whole; a wider one breaks anyway: it
  // takes all that room, in a strip of its own (the fewest pieces), or shares a strip with
  // other columns (more pieces, fewer strips), whichever costs fewer lines.
  std::vector<bool> tooWide(needs.size(), false);
  for (std::size_t i = 1; i < needs.size(); ++i) {
    tooWide[i] = needs[i].floor > beside;
    needs[i].floor = static_cast<int>(std::min<long long>(needs[i].floor, beside));
  }
  const NeedLevels levels = needLevels(needs, textWidth, minWidth, beside);
  std::vector<int> packBy = packing == Packing::TextsOnOneLine ? levels.wanted : levels.words;
  for (std::size_t i = 1; i < packBy.size(); ++i)
    if (tooWide[i] && packing == Packing::LongWordsShared)
      packBy[i] = std::min(packBy[i], MaxColumnWidth(textWidth));
    else if (tooWide[i] && packing == Packing::LongWordsLeast)
      packBy[i] = levels.least[i];
  for (int& width : packBy)
    width = static_cast<int>(std::min<long long>(width, beside));
  std::vector<ColumnStrip> strips;
  for (const std::vector<int>& columns : packStrips(packBy, beside)) {
    ColumnStrip strip{{0}, {first}};
    strip.Columns.insert(strip.Columns.end(), columns.begin(), columns.end());
    const std::vector<int> widths = fitBeside(levels, columns, beside);
    strip.Widths.insert(strip.Widths.end(), widths.begin(), widths.end());
    strips.push_back(std::move(strip));
  }
  return strips;
}

// Widths of the first column worth trying: what the earlier rule kept (its share, or its widest
// word up to all but the others' share), its share, all it wants, the width that holds most of
// its rows' texts on one line, and what the others leave it; none below its share (or what it
// wants, when less and the others get what they want), none past what it wants (its texts up
// to MaxColumnWidth, its widest word up to all but the others' share of the page).
std::vector<int> firstColumnWidths(std::span<const ColumnNeed> needs, int textWidth, int minWidth,
                                   const WeighedRows& rows) {
  const long long share = std::llround(static_cast<double>(textWidth) * kFirstColumnShareOfPage);
  const long long wordRoom = textWidth - share;
  const NeedLevels first = needLevels(needs.first(1), textWidth, minWidth, wordRoom);
  const int firstWord = needs[0].floor <= wordRoom || needs[0].floor > textWidth ? first.words[0]
                                                                                   : static_cast<int>(wordRoom);
  const long long kept = std::max<long long>(firstWord, std::min<long long>(first.wanted[0], share));
  std::vector<long long> tried{kept, share, first.wanted[0], needs[0].natural, needs[0].floor};
  std::vector<double> texts;
  for (std::size_t row = 0; row < rows.rows.RowCount(); row += rows.step)
    texts.push_back(rows.text(row, 0));
  std::sort(texts.begin(), texts.end());
  for (const double part : {0.5, 0.75, 0.9, 0.95, 0.99})
    if (!texts.empty())
      tried.push_back(std::llround(texts[static_cast<std::size_t>(part * static_cast<double>(texts.size() - 1))]));
  long long othersWanted = 0;
  long long othersWords = 0;
  const NeedLevels others = needLevels(needs, textWidth, minWidth, wordRoom);
  for (std::size_t i = 1; i < needs.size(); ++i) {
    othersWanted += others.wanted[i];
    othersWords += others.words[i];
  }
  tried.push_back(textWidth - othersWanted);
  tried.push_back(textWidth - othersWords);
  const long long most = std::max(kept, std::min<long long>(wordRoom, first.wanted[0]));
  // Where the others do not get what they want beside it, the first column keeps its share
  // whatever it wants.
  const bool othersShort = othersWanted > textWidth - std::min<long long>(first.wanted[0], share);
  const long long least = std::max<long long>(1, othersShort ? share : std::min<long long>(first.wanted[0], share));
  std::vector<int> widths;
  for (const long long width : tried) {
    const int w = static_cast<int>(std::clamp<long long>(width, least, std::max(most, least)));
    if (std::find(widths.begin(), widths.end(), w) == widths.end())
      widths.push_back(w);
  }
  return widths;
}

struct WeighedLayout {
  std::vector<ColumnStrip> strips;
  double lines = 0;
};

// The strips that cost the fewest lines (linesOfLayout), the earlier tried among equals.
WeighedLayout stripColumns(std::span<const ColumnNeed> needs, int textWidth, int minWidth, const WeighedRows& rows,
                           double linesPerPage) {
  WeighedLayout best;
  if (needs.empty())
    return best;
  if (textWidth <= 0 || needs.size() == 1) {
    ColumnStrip all{std::vector<int>(needs.size()), FitColumnsByNeed(needs, textWidth, minWidth)};
    std::iota(all.Columns.begin(), all.Columns.end(), 0);
    best.strips = {all};
    best.lines = linesOfLayout(best.strips, needs, rows, linesPerPage);
    return best;
  }
  bool found = false;
  for (const int first : firstColumnWidths(needs, textWidth, minWidth, rows))
    for (const Packing packing :
         {Packing::WordsWhole, Packing::TextsOnOneLine, Packing::LongWordsShared, Packing::LongWordsLeast}) {
      std::vector<ColumnStrip> strips = stripsBeside(needs, textWidth, minWidth, first, packing);
      const double lines = linesOfLayout(strips, needs, rows, linesPerPage);
      if (!found || lines < best.lines - 1e-6) {
        best = {std::move(strips), lines};
        found = true;
      }
    }
  return best;
}

// The needs' widest texts as the one row a list without a sample is weighed by.
SampledRowTexts needsAsOneRow(std::span<const ColumnNeed> needs) {
  SampledRowTexts row{needs.size(), {}, 1.0};
  for (const ColumnNeed& need : needs)
    row.Widths.push_back(need.natural);
  return row;
}

WeighedRows weighed(const SampledRowTexts& rows, double scale) {
  return {rows, scale, std::max<std::size_t>(1, rows.RowCount() / kWeighedRows)};
}

} // namespace

std::vector<ColumnStrip> StripColumnsByNeed(std::span<const ColumnNeed> needs, int textWidth, int minWidth,
                                            const SampledRowTexts* rows, double linesPerPage) {
  const SampledRowTexts oneRow = rows && rows->Columns >= needs.size() ? SampledRowTexts{} : needsAsOneRow(needs);
  const SampledRowTexts& sample = rows && rows->Columns >= needs.size() ? *rows : oneRow;
  return stripColumns(needs, textWidth, minWidth, weighed(sample, 1.0), linesPerPage).strips;
}

// A later choice saves this share of the pages at least to be taken, and half a page.
constexpr double kChoiceSaving = 0.05;
constexpr double kLeastPagesSaved = 0.5;

std::size_t ChooseColumnPage(std::span<const ColumnNeed> needs, std::span<const ColumnPageChoice> choices,
                             int minWidth, const SampledRowTexts* rows) {
  const SampledRowTexts oneRow = rows && rows->Columns >= needs.size() ? SampledRowTexts{} : needsAsOneRow(needs);
  const SampledRowTexts& sample = rows && rows->Columns >= needs.size() ? *rows : oneRow;
  std::size_t best = 0;
  double fewest = 0;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const double scale = choices[i].FontScale;
    const auto scaled = [scale](int width) { return static_cast<int>(std::ceil(width * scale)); };
    std::vector<ColumnNeed> atScale;
    for (const ColumnNeed& need : needs)
      atScale.push_back({scaled(need.natural), scaled(need.floor)});
    // Lines of the smaller font counted as lines of the measured one: it saves no paper by them.
    const double perPage = choices[i].LinesPerPage;
    const WeighedLayout layout =
        stripColumns(atScale, choices[i].TextWidth, scaled(minWidth), weighed(sample, scale), perPage);
    // Each strip takes a page at least.
    const double pages =
        perPage > 0 ? std::max(layout.lines / perPage, static_cast<double>(layout.strips.size())) : layout.lines;
    if (i == 0 || (pages < fewest * (1 - kChoiceSaving) && pages < fewest - kLeastPagesSaved)) {
      fewest = pages;
      best = i;
    }
  }
  return best;
}

} // namespace foliant
