#include "gridout/PageColumnWidths.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace foliant {
namespace {

// Widths fitted into a page of text width `page`, none below `least` where they can.
struct Case {
  const char* what;
  std::vector<int> widths;
  int page;
  int least;
  std::vector<int> fitted;
};

TEST(PageColumnWidths, OnlyColumnsWiderThanTheirShareAreCapped) {
  std::vector<int> widths{50, 900, 400, 401};
  EXPECT_EQ(CapColumnWidths(widths, 1000), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(widths, (std::vector<int>{50, 400, 400, 400}));
}

TEST(PageColumnWidths, FittingShrinksAllInProportionButNotBelowTheLeast) {
  const Case cases[] = {
      {"narrow enough: kept", {100, 200}, 1000, 30, {100, 200}},
      {"one long text: capped only", {2000, 100, 200}, 1000, 30, {400, 100, 200}},
      {"capped, then all shrunk", {2000, 400, 400}, 1000, 30, {333, 333, 333}},
      {"shrunk in proportion", {100, 200, 300, 200, 200}, 800, 30, {80, 160, 240, 160, 160}},
      {"a column at the least keeps it, the others share the rest", {10, 40, 300, 300, 300}, 500, 30,
       {10, 30, 153, 153, 153}},
  };
  for (const Case& c : cases) {
    std::vector<int> widths = c.widths;
    FitColumnWidths(widths, c.page, c.least);
    EXPECT_EQ(widths, c.fitted) << c.what;
    EXPECT_LE(std::accumulate(widths.begin(), widths.end(), 0), c.page) << c.what;
  }
}

TEST(PageColumnWidths, FittingTheWidestFirstKeepsTheNarrowColumnsWhole) {
  const Case cases[] = {
      {"narrow enough: kept", {100, 200}, 1000, 30, {100, 200}},
      {"one long text: capped only", {2000, 100, 200}, 1000, 30, {400, 100, 200}},
      {"capped, then the two widest lowered to one limit", {60, 80, 300, 350}, 600, 30, {60, 80, 230, 230}},
      {"the limit reaches a middle column", {50, 300, 350, 400}, 800, 30, {50, 250, 250, 250}},
      {"twenty columns: the short ones stay whole", {45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45,
                                                     45, 45, 45, 300, 300},
       1000, 40, {45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 95, 95}},
      {"below the least: shared in proportion as before", {100, 100, 100, 100}, 100, 30, {30, 30, 30, 30}},
  };
  for (const Case& c : cases) {
    std::vector<int> widths = c.widths;
    FitWidestColumns(widths, c.page, c.least);
    EXPECT_EQ(widths, c.fitted) << c.what;
  }
}

} // namespace
} // namespace foliant
