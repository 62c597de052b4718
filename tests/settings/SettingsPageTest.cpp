/*
 * Tests the settings page helpers against concrete values. ResetPagePrefs turns edited prefs back
 * into defaults. ParseFontSize reads the size box. FillSampleGrid builds a fixed preview table.
 * ApplySampleLook paints that preview from a TCustomPrefs and can be called again on the same grid
 * to restyle it.
 */
#include "settings/SettingsPage.h"
#include "settings/SettingsSample.h"

#include "gridout/TCellGrid.h"

#include <gtest/gtest.h>

using namespace foliant;

// The expected value is a default TCustomPrefs with only Delimiter set to the ", Comma" entry and
// ContextSaveType copied from the edits, so any other edited field surviving the reset fails the
// whole-object comparison.
TEST(SettingsPage, ResetGivesTheDefaultsWithTheDelimiterEntryAndKeepsTheRunType) {
  TCustomPrefs edited;
  edited.FontName = "Courier";
  edited.FontSize = 20;
  edited.Bands = true;
  edited.ShowGrid = false;
  edited.HeaderStr = "Mine";
  edited.Delimiter = "<TAB>";
  edited.ContextSaveType = "PDF Report";
  const TCustomPrefs page = ResetPagePrefs(edited);
  TCustomPrefs expected;
  expected.Delimiter = ", Comma";
  expected.ContextSaveType = "PDF Report";
  EXPECT_EQ(page, expected);
  // These field checks pin concrete defaults, so a change to TCustomPrefs' own defaults is caught
  // even though the whole-object comparison above would still pass.
  EXPECT_EQ(page.FontName, "Arial");
  EXPECT_EQ(page.HeaderStr, "FoliantPro");
  EXPECT_TRUE(page.ExcelFit1);
}

TEST(SettingsPage, ReadsTheSizeBoxAsAWholeNumberOfPoints) {
  // The cases bracket the accepted range of 1 to 1638: "1638" is read, while "1639" and "0" are
  // not. Outer spaces are trimmed, but inner spaces, units, a sign, blank text and a number past
  // int range all give nullopt.
  const std::vector<std::pair<const char*, std::optional<int>>> cases = {
      {"12", 12}, {" 8 ", 8}, {"72", 72}, {"1638", 1638}, {"1639", std::nullopt}, {"0", std::nullopt},
      {"", std::nullopt}, {"  ", std::nullopt}, {"-5", std::nullopt}, {"12pt", std::nullopt},
      {"1 2", std::nullopt}, {"99999999999", std::nullopt}};
  // Each failure prints its input in quotes so that the whitespace cases can be told apart.
  for (const auto& [text, size] : cases)
    EXPECT_EQ(ParseFontSize(text), size) << '"' << text << '"';
}

TEST(SettingsSample, HoldsThreeItemsUnderABoldBlackHeaderOnWhite) {
  TCellGrid grid;
  FillSampleGrid(grid);
  ASSERT_EQ(grid.ColCount(), 3);
  ASSERT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.FixedRows(), 1);
  // The table is indexed [row][col], while Cells takes (col, row).
  const char* expected[4][3] = {{"Name", "Size", "Type"},
                                {"Item1", "111 bytes", "Aaa File"},
                                {"Item2", "222 bytes", "Bbb File"},
                                {"Item3", "333 bytes", "Ccc File"}};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col)
      EXPECT_EQ(grid.Cells(col, row), expected[row][col]);
  EXPECT_EQ(grid.FixedColor(), clWhite);
  EXPECT_EQ(grid.FixedFont().color, clBlack);
  EXPECT_EQ(grid.FixedFont().size, 12);
  EXPECT_TRUE(grid.FixedFont().bold());
  EXPECT_FALSE(grid.Bands().Active);
  EXPECT_EQ(grid.Selection(), TGridRect {});
}

TEST(SettingsSample, ShowsBandsGridLinesAndFontsOfThePage) {
  TCellGrid grid;
  FillSampleGrid(grid);
  TCustomPrefs page;
  page.Bands = true;
  page.GridBackgroundColor = clYellow;
  page.GridBackgroundColor2 = clAqua;
  page.ShowGrid = false;
  page.FontName = "DejaVu Serif";
  page.FontSize = 9;
  page.FontColor = clRed;
  page.HeaderFontColor = clWhite;
  page.HeaderBackColor = clNavy;
  ApplySampleLook(grid, page);
  EXPECT_EQ(grid.GridLineWidth(), 0);
  // With bands on, data rows alternate from row 1: rows 1 and 3 take GridBackgroundColor and row 2
  // takes GridBackgroundColor2. The fixed header row takes HeaderBackColor instead.
  EXPECT_EQ(grid.CellAppearance(0, 1).Background, clYellow);
  EXPECT_EQ(grid.CellAppearance(0, 2).Background, clAqua);
  EXPECT_EQ(grid.CellAppearance(0, 3).Background, clYellow);
  EXPECT_EQ(grid.CellAppearance(1, 0).Background, clNavy);
  EXPECT_EQ(grid.Font().name, "DejaVu Serif");
  EXPECT_EQ(grid.Font().size, 9);
  EXPECT_EQ(grid.Font().color, clRed);
  // The body font is expected to be bold even though the page only sets its name, size and colour.
  EXPECT_TRUE(grid.Font().bold());
  EXPECT_EQ(grid.FixedFont().color, clWhite);
  EXPECT_EQ(grid.FixedFont().name, "DejaVu Serif");

  // Without bands every row takes the first background.
  page.Bands = false;
  // Applying again on the same grid must overwrite the earlier look, turning bands off, setting
  // the line width back to 1 and repainting every data row.
  page.GridBackgroundColor = clSilver;
  page.ShowGrid = true;
  ApplySampleLook(grid, page);
  EXPECT_FALSE(grid.Bands().Active);
  EXPECT_EQ(grid.GridLineWidth(), 1);
  for (int row = 1; row < 4; ++row)
    EXPECT_EQ(grid.CellAppearance(0, row).Background, clSilver) << row;
}
