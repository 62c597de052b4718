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

} // namespace
} // namespace foliant
