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

namespace {

// The columns after the first, in strips whose words fit beside the first column's: each
// strip takes the next columns while their widest words fit in `room`, and at least one.
std::vector<std::vector<int>> packStrips(std::span<const int> words, long long room) {
  std::vector<std::vector<int>> strips;
  long long used = 0;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (strips.empty() || (used + words[i] > room && !strips.back().empty())) {
      strips.emplace_back();
      used = 0;
    }
    strips.back().push_back(static_cast<int>(i));
    used += words[i];
  }
  return strips;
}

} // namespace

namespace {

// How much a word `word` wide breaking in a column `room` wide counts against a page: once
// where it breaks onto a second line, twice where onto more. A page that keeps it to two
// lines is the better one (a reader that measures it a little narrower may keep it whole),
// and one that only shortens a word no page holds is not.
int brokenWordWeight(long long word, long long room) {
  if (word <= room)
    return 0;
  return word > 2 * room ? 2 : 1;
}

// StripColumnsByNeed, counting the columns whose widest word breaks into `brokenWords`
// (brokenWordWeight).
std::vector<ColumnStrip> stripColumns(std::span<const ColumnNeed> given, int textWidth, int minWidth,
                                      int& brokenWords) {
  brokenWords = 0;
  if (given.empty())
    return {};
  if (textWidth <= 0 || given.size() == 1) {
    ColumnStrip all{std::vector<int>(given.size()), FitColumnsByNeed(given, textWidth, minWidth)};
    std::iota(all.Columns.begin(), all.Columns.end(), 0);
    for (std::size_t i = 0; i < given.size(); ++i)
      brokenWords += all.Widths[i] < given[i].floor ? 1 : 0;
    return {all};
  }
  const long long share = std::llround(static_cast<double>(textWidth) * kFirstColumnShareOfPage);
  // The names keep their share of the page (or what they want, when less) and their widest
  // word, as far as the others keep kFirstColumnShareOfPage beside them: a wider word that the
  // page would hold breaks, but in no more pieces than that room makes (a reader that measures
  // it a little narrower than we do keeps it whole); one wider than the page gets a text's
  // share and leaves the others the rest.
  const long long wordRoom = textWidth - share;
  const NeedLevels firstLevels = needLevels(given.first(1), textWidth, minWidth, wordRoom);
  const int firstWord = given[0].floor <= wordRoom || given[0].floor > textWidth ? firstLevels.words[0]
                                                                                 : static_cast<int>(wordRoom);
  const int kept = std::max(firstWord, static_cast<int>(std::min<long long>(firstLevels.wanted[0], share)));
  std::vector<ColumnNeed> needs(given.begin(), given.end());
  // The names are what the list is read by: their word breaking counts as much as two others.
  brokenWords += 2 * brokenWordWeight(needs[0].floor, kept);
  needs[0].floor = std::min(needs[0].floor, kept);
  // The others keep their words where the room beside the names holds them. A wider word
  // takes all that room, in a strip of its own, and so breaks in as few pieces as the page
  // allows; its texts wrap in it.
  const long long besideNames = textWidth - kept;
  for (std::size_t i = 1; i < needs.size(); ++i)
    if (needs[i].floor > besideNames) {
      brokenWords += brokenWordWeight(needs[i].floor, besideNames);
      needs[i].floor = static_cast<int>(besideNames);
    }
  const NeedLevels levels = needLevels(needs, textWidth, minWidth, besideNames);
  const std::vector<std::vector<int>> packed = packStrips(levels.words, besideNames);
  const auto withFirst = [&](const std::vector<int>& columns, ColumnNeed first) {
    std::vector<ColumnNeed> of{first};
    for (const int c : columns)
      of.push_back(needs[static_cast<std::size_t>(c)]);
    return of;
  };
  // The first column as wide in every strip: the least any strip's fit gives it, not less
  // than it keeps.
  int first = levels.wanted[0];
  for (const std::vector<int>& columns : packed)
    first = std::min(first, FitColumnsByNeed(withFirst(columns, needs[0]), textWidth, minWidth)[0]);
  first = std::max(first, kept);
  // Each strip fitted again with the first column held at that width: it wants no more.
  std::vector<ColumnStrip> strips;
  for (const std::vector<int>& columns : packed) {
    ColumnStrip strip{{0}, FitColumnsByNeed(withFirst(columns, {first, first}), textWidth, minWidth)};
    strip.Columns.insert(strip.Columns.end(), columns.begin(), columns.end());
    strips.push_back(std::move(strip));
  }
  return strips;
}

} // namespace

std::vector<ColumnStrip> StripColumnsByNeed(std::span<const ColumnNeed> needs, int textWidth, int minWidth) {
  int brokenWords = 0;
  return stripColumns(needs, textWidth, minWidth, brokenWords);
}

std::size_t ChooseColumnPage(std::span<const ColumnNeed> needs, std::span<const ColumnPageChoice> choices,
                             int minWidth) {
  std::size_t best = 0;
  std::pair<int, std::size_t> fewest{INT_MAX, SIZE_MAX};
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const double scale = choices[i].FontScale;
    const auto scaled = [scale](int width) { return static_cast<int>(std::ceil(width * scale)); };
    std::vector<ColumnNeed> atScale;
    for (const ColumnNeed& need : needs)
      atScale.push_back({scaled(need.natural), scaled(need.floor)});
    int brokenWords = 0;
    const std::size_t strips = stripColumns(atScale, choices[i].TextWidth, scaled(minWidth), brokenWords).size();
    if (std::pair{brokenWords, strips} < fewest) {
      fewest = {brokenWords, strips};
      best = i;
    }
  }
  return best;
}

} // namespace foliant
