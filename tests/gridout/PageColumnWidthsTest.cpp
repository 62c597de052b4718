#include "gridout/PageColumnWidths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace foliant {
namespace {

TEST(PageColumnWidths, OnlyColumnsWiderThanTheirShareAreCapped) {
  std::vector<int> widths{50, 900, 400, 401};
  EXPECT_EQ(CapColumnWidths(widths, 1000), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(widths, (std::vector<int>{50, 400, 400, 400}));
  // A word wider than the share keeps its width, up to the page's.
  std::vector<int> worded{900, 900, 1500};
  EXPECT_EQ(CapColumnWidths(worded, 1000, std::vector<int>{600, 950, 1200}), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(worded, (std::vector<int>{600, 900, 1000}));
}

// Columns given what they need on a page of text width 1000 (the first column's share 200,
// the cap 400), none below the least width of 30. A need is the rows' widest text and the
// widest word, the heading's included.
TEST(PageColumnWidths, ColumnsGetRoomByNeed) {
  struct NeedCase {
    const char* what;
    std::vector<ColumnNeed> needs; // natural, floor
    std::vector<int> fitted;
  };
  const auto least = [](std::vector<int> natural) {
    std::vector<ColumnNeed> needs;
    for (const int width : natural)
      needs.push_back({width, 0});
    return needs;
  };
  const NeedCase cases[] = {
      {"fits whole: kept", {{100, 50}, {200, 20}}, {100, 200}},
      {"one long text: capped only", {{2000, 40}, {100, 50}, {200, 60}}, {400, 100, 200}},
      {"floors fit: the two widest meet at one limit", least({100, 200, 700, 700}), {100, 200, 350, 350}},
      {"floors fit: the limit reaches a middle column", least({50, 300, 500, 700, 700}), {50, 237, 237, 237, 237}},
      {"floors fit: twenty columns, the short ones whole",
       least({45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 300, 300}),
       {45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 95, 95}},
      {"floors fit: a long word keeps its floor above the limit", {{100, 40}, {400, 380}, {400, 60}, {400, 60}},
       {100, 380, 260, 260}},
      {"floors fit: a word wider than the cap keeps its width", {{900, 600}, {700, 100}, {700, 100}},
       {600, 200, 200}},
      {"fits: a word wider than the cap keeps its width", {{900, 700}, {100, 50}}, {700, 100}},
      {"floors fit: an empty column takes only its heading's word", {{600, 100}, {0, 70}, {700, 150}, {500, 90}},
       {310, 70, 310, 310}},
      {"words too wide: the names keep their share, short texts stay whole, the widest give way, an empty column "
       "keeps the least",
       {{600, 150}, {60, 50}, {150, 60}, {400, 400}, {400, 300}, {0, 80}}, {200, 60, 150, 280, 280, 30}},
      {"words too wide: the others at their least leave the names less than their share",
       {{600, 150}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100},
        {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100},
        {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100},
        {100, 100}},
       {190, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}},
      {"words too wide: names narrower than their share keep their width",
       {{120, 120}, {300, 300}, {300, 300}, {300, 300}, {300, 300}}, {120, 220, 220, 220, 220}},
      {"words too wide: what the others' rows leave goes to the names", {{400, 400}, {200, 220}, {200, 220}, {200, 220}},
       {400, 200, 200, 200}},
      {"words too wide: the rows whole, the headings share what they leave",
       {{150, 150}, {100, 250}, {100, 250}, {100, 250}, {100, 250}}, {150, 212, 212, 212, 212}},
  };
  for (const NeedCase& c : cases) {
    const std::vector<int> widths = FitColumnsByNeed(c.needs, 1000, 30);
    EXPECT_EQ(widths, c.fitted) << c.what;
    EXPECT_LE(std::accumulate(widths.begin(), widths.end(), 0), 1000) << c.what;
  }
}

// Columns too many for the least width each run over the page, the names keeping their share;
// margins wider than the page leave the natural widths as they are.
TEST(PageColumnWidths, WhatNoPageHoldsIsLeftWide) {
  const std::vector<ColumnNeed> many(40, {100, 50});
  const std::vector<int> widths = FitColumnsByNeed(many, 1000, 30);
  EXPECT_EQ(widths[0], 100);
  EXPECT_EQ(std::count(widths.begin() + 1, widths.end(), 30), 39);
  EXPECT_EQ(FitColumnsByNeed(many, 0, 30), std::vector<int>(40, 100));
}

// A list whose words do not fit across the page goes in strips: the names in every strip, as
// wide in each, then the others in their order, each once, none below its widest word, every
// strip within the page.
TEST(PageColumnWidths, ColumnsWhoseWordsDoNotFitGoInStripsWithTheNamesRepeated) {
  struct StripCase {
    const char* what;
    std::vector<ColumnNeed> needs;
    std::vector<std::vector<int>> columns;
  };
  const StripCase cases[] = {
      {"words fit: one strip, fitted by need", {{600, 150}, {60, 50}, {150, 60}, {400, 300}}, {{0, 1, 2, 3}}},
      {"nine columns", std::vector<ColumnNeed>(9, {200, 180}), {{0, 1, 2, 3, 4}, {0, 5, 6, 7, 8}}},
      {"a wide word takes a strip to itself beside the names", {{300, 300}, {400, 400}, {400, 400}, {100, 100}},
       {{0, 1}, {0, 2, 3}}},
      {"one column: nothing to repeat", {{2000, 2000}}, {{0}}},
      {"a word wider than the room beside the names takes it whole in a strip of its own",
       {{300, 300}, {700, 650}, {100, 100}, {100, 100}, {100, 100}}, {{0, 1}, {0, 2, 3, 4}}},
      {"a word no column holds whole takes all the room beside the names, in a strip of its own",
       {{300, 300}, {2000, 900}, {100, 100}, {100, 100}, {100, 100}}, {{0, 1}, {0, 2, 3, 4}}},
      {"a word wider than the room beside a long name takes all of it, between the others",
       {{800, 750}, {100, 100}, {700, 700}, {100, 100}}, {{0, 1}, {0, 2}, {0, 3}}},
      {"names of one long word keep it whole beside the others", {{800, 700}, {100, 100}, {100, 100}},
       {{0, 1, 2}}},
      {"names wider than the page break, leaving the others the rest", {{3000, 3000}, {100, 100}, {150, 150}},
       {{0, 1, 2}}},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ColumnStrip> strips = StripColumnsByNeed(c.needs, 1000, 30);
    std::vector<std::vector<int>> columns;
    for (const ColumnStrip& strip : strips) {
      columns.push_back(strip.Columns);
      ASSERT_EQ(strip.Widths.size(), strip.Columns.size());
      EXPECT_LE(std::accumulate(strip.Widths.begin(), strip.Widths.end(), 0), 1000);
      EXPECT_EQ(strip.Widths[0], strips[0].Widths[0]) << "the names as wide in every strip";
      // Words whole where the page has room for them: all but the others' share for the
      // names, the room beside the names for the others.
      for (std::size_t i = 0; i < strip.Columns.size() && c.needs.size() > 1; ++i) {
        const int floor = c.needs[static_cast<std::size_t>(strip.Columns[i])].floor;
        if (floor <= (i == 0 ? 800 : 1000 - strip.Widths[0])) {
          EXPECT_GE(strip.Widths[i], floor) << "column " << strip.Columns[i] << " keeps its widest word";
        } else if (i > 0) {
          EXPECT_EQ(strip.Columns.size(), 2u) << "column " << strip.Columns[i] << " alone beside the names";
          EXPECT_EQ(strip.Widths[i], 1000 - strip.Widths[0]) << "column " << strip.Columns[i] << " in all the room";
        }
      }
    }
    EXPECT_EQ(columns, c.columns);
  }
  EXPECT_EQ(StripColumnsByNeed(std::vector<ColumnNeed>(9, {200, 180}), 0, 30).size(), 1u) << "no page: no strips";

  // Names of one word near all but the others' share: the names take what the others leave
  // them in one strip, the word breaking onto a second line, rather than a strip more for the
  // others; a word wider than the page gets a text's share.
  for (const auto& [floor, width] : {std::pair{790, 750}, {810, 750}, {990, 750}, {3000, 400}}) {
    SCOPED_TRACE(floor);
    const std::vector<ColumnNeed> needs{{floor, floor}, {100, 100}, {150, 150}};
    const std::vector<ColumnStrip> strips = StripColumnsByNeed(needs, 1000, 30);
    ASSERT_FALSE(strips.empty());
    EXPECT_EQ(strips[0].Widths[0], width);
  }
}

// Rows of a list on a page of text width 1000 holding 50 lines: 300 names of 150 beside a
// folder, a size and a date that fit beside them, and one name of one word `longName` wide.
// The long name wraps in its own row: one strip, the names no wider than the page beside the
// others' texts, every other text on one line; without it, the same.
TEST(PageColumnWidths, OneLongNameCostsItsOwnRowsLinesNotTheLayout) {
  for (const int longName : {0, 500, 790, 1500}) {
    SCOPED_TRACE(longName);
    SampledRowTexts rows{4, {}, 1.0};
    for (int row = 0; row < 300; ++row)
      rows.Widths.insert(rows.Widths.end(), {150, 380, 60, 140});
    if (longName > 0)
      rows.Widths.insert(rows.Widths.end(), {longName, 380, 60, 140});
    const std::vector<ColumnNeed> needs{{std::max(150, longName), std::max(90, longName)}, {380, 120}, {60, 50},
                                        {140, 50}};
    const std::vector<ColumnStrip> strips = StripColumnsByNeed(needs, 1000, 30, &rows, 50);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_GE(strips[0].Widths[0], 150) << "the other names on one line";
    for (std::size_t i = 1; i < 4; ++i)
      EXPECT_GE(strips[0].Widths[i], needs[i].natural) << "column " << i << " on one line";
    EXPECT_EQ(ChooseColumnPage(needs, std::vector<ColumnPageChoice>{{1000, 1.0, 50}, {1400, 1.0, 35}}, 30, &rows), 0u)
        << "the page as set up";
  }
}

// Thirteen names of one word 211 to 246 letters long (6 a letter) on a page of text width 1000
// holding 50 lines, in nine columns: six after them hold the name again as one word (a path, a
// link, ...), wider than any room beside the names, two are short. A strip of its own for each
// long word made seven strips of thirteen rows; they share strips instead, each broken in as
// many lines as its width makes, the short columns whole, the names as wide in every strip.
TEST(PageColumnWidths, WordsNoRoomBesideTheNamesHoldsShareStripsWhereThatTakesFewerLines) {
  SampledRowTexts rows{9, {}, 1.0};
  std::vector<ColumnNeed> needs(9);
  for (int row = 0; row < 13; ++row) {
    const int name = 6 * (211 + row * 35 / 12);
    for (int c = 0; c < 9; ++c) {
      const int text = c == 0 ? name : c <= 6 ? name * (10 - c) / 10 + 40 : c == 7 ? 70 : 130;
      rows.Widths.push_back(text);
      needs[static_cast<std::size_t>(c)].natural = std::max(needs[static_cast<std::size_t>(c)].natural, text);
      needs[static_cast<std::size_t>(c)].floor = std::max(needs[static_cast<std::size_t>(c)].floor, c == 8 ? 60 : text);
    }
  }
  const std::vector<ColumnStrip> strips = StripColumnsByNeed(needs, 1000, 30, &rows, 50);
  EXPECT_LE(strips.size(), 3u) << "not a strip for each long word";
  std::vector<int> seen;
  for (const ColumnStrip& strip : strips) {
    EXPECT_EQ(strip.Widths[0], strips[0].Widths[0]) << "the names as wide in every strip";
    EXPECT_LE(std::accumulate(strip.Widths.begin(), strip.Widths.end(), 0), 1000);
    for (std::size_t i = 1; i < strip.Columns.size(); ++i) {
      seen.push_back(strip.Columns[i]);
      if (strip.Columns[i] >= 7) {
        EXPECT_GE(strip.Widths[i], needs[static_cast<std::size_t>(strip.Columns[i])].floor)
            << "column " << strip.Columns[i] << " keeps its words whole";
      }
    }
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "every column once";
}

// A turned page or a smaller font only where it keeps a word whole or saves a strip; the first
// choice among equals.
TEST(PageColumnWidths, ThePageChosenIsTheFirstWithTheFewestStrips) {
  const std::vector<ColumnNeed> nine(9, {200, 180});
  const ColumnPageChoice upright{1000, 1.0}, turned{1700, 1.0}, smaller{1000, 0.5}, both{1700, 0.5};
  const std::vector<ColumnPageChoice> all{upright, turned, smaller, both};
  EXPECT_EQ(ChooseColumnPage(std::vector<ColumnNeed>(3, {200, 180}), all, 30), 0u) << "fits upright";
  EXPECT_EQ(ChooseColumnPage(nine, all, 30), 2u) << "2 strips upright, 1 turned, 1 with every text on one line smaller";
  EXPECT_EQ(ChooseColumnPage(nine, std::vector<ColumnPageChoice>{upright, smaller}, 30), 1u)
      << "the smaller font holds nine in one strip";
  EXPECT_EQ(ChooseColumnPage(std::vector<ColumnNeed>(30, {200, 180}), all, 30), 3u);
  const std::vector<ColumnNeed> longName{{900, 900}, {100, 100}, {100, 100}};
  EXPECT_EQ(ChooseColumnPage(longName, all, 30), 1u) << "one strip upright too, but the name broken";
  EXPECT_EQ(ChooseColumnPage(longName, std::vector<ColumnPageChoice>{upright, smaller}, 30), 1u)
      << "the name whole in the smaller font";
  // A long word after the names: whole where a page holds it beside them, else on the page
  // that breaks it in the fewest lines.
  const std::vector<ColumnNeed> longWord{{200, 150}, {1500, 1500}, {100, 100}};
  EXPECT_EQ(ChooseColumnPage(longWord, std::vector<ColumnPageChoice>{upright, turned}, 30), 1u)
      << "whole beside the names turned";
  EXPECT_EQ(ChooseColumnPage(longWord, all, 30), 2u) << "whole in the smaller font, in one strip";
  const std::vector<ColumnNeed> longerWord{{200, 150}, {1700, 1700}, {100, 100}};
  EXPECT_EQ(ChooseColumnPage(longerWord, std::vector<ColumnPageChoice>{upright, {1300, 1.0}}, 30), 1u)
      << "in two lines on the wider page, in three on the other";
}

} // namespace
} // namespace foliant
