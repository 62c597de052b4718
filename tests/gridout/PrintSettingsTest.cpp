/*
 * Tests TPrintSettings: the values a default-constructed object holds, which a new TCellGrid also
 * starts with; that Assign leaves a copy independent of its source; and the fonts and positions
 * that StagingGridDefaults sets.
 */
#include "gridout/TCellGrid.h"
#include "gridout/TPrintSettings.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

TEST(GridoutPrintSettings, NewSettingsPrintNoHeaderOrFooterAndSingleLines) {
  const TPrintSettings s;
  EXPECT_EQ(s.FooterSize, 0);
  EXPECT_EQ(s.HeaderSize, 0);
  for (const TPrintPosition p : {s.Time, s.Date, s.PageNr, s.Title})
    EXPECT_EQ(p, ppNone);
  EXPECT_EQ(s.DateFormat, "dd/mm/yyyy");
  EXPECT_TRUE(s.TitleText.empty());
  EXPECT_TRUE(s.TitleLines.empty());
  EXPECT_EQ(s.Borders, pbSingle);
  EXPECT_EQ(s.BorderStyle, psSolid);
  EXPECT_EQ(s.BorderColor, clBlack);
  EXPECT_TRUE(s.Centered);
  EXPECT_FALSE(s.RepeatFixedRows);
  EXPECT_FALSE(s.RepeatFixedCols);
  EXPECT_EQ(s.LeftSize + s.RightSize + s.ColumnSpacing + s.RowSpacing + s.TitleSpacing, 0);
  EXPECT_EQ(s.Orientation, poPortrait);
  EXPECT_TRUE(s.PagePrefix.empty());
  EXPECT_TRUE(s.PageSuffix.empty());
  EXPECT_EQ(s.PageNumberOffset + s.MaxPagesOffset + s.FixedWidth + s.FixedHeight, 0);
  EXPECT_FALSE(s.UseFixedHeight || s.UseFixedWidth || s.NoAutoSize || s.NoAutoSizeRow || s.PrintGraphics ||
               s.UseDefaultOrientation);
  EXPECT_EQ(s.FitToPage, fpNever);
  EXPECT_TRUE(s.JobName.empty());
  EXPECT_EQ(s.PageNumSep, "/");
  EXPECT_TRUE(s.UseDisplayFont);
  // A fresh grid's print settings must compare equal to a default-constructed TPrintSettings.
  EXPECT_EQ(TCellGrid().PrintSettings(), s) << "a grid starts with these settings";
}

TEST(GridoutPrintSettings, CopiesOwnTheirFontsAndTitleLines) {
  TPrintSettings source;
  source.HeaderFont.name = "Tahoma";
  source.TitleLines = {"one", "two"};
  source.FitToPage = fpShrink;
  TPrintSettings copy;
  // Assign copies the fonts and title lines, so later changes to source leave copy unchanged.
  copy.Assign(source);
  EXPECT_EQ(copy, source);
  source.HeaderFont.name = "Courier";
  source.TitleLines.push_back("three");
  EXPECT_EQ(copy.HeaderFont.name, "Tahoma");
  EXPECT_EQ(copy.TitleLines.size(), 2u);
}

TEST(GridoutPrintSettings, TheStagingGridsOwnDefaults) {
  const TPrintSettings s = TPrintSettings::StagingGridDefaults();
  EXPECT_EQ(s.Date, ppTopCenter);
  EXPECT_EQ(s.PageNr, ppBottomRight);
  EXPECT_EQ(s.PageNumSep, "/");
  // All four fonts share the same name, size, style and colour.
  for (const FontSpec* f : {&s.Font, &s.FixedFont, &s.HeaderFont, &s.FooterFont}) {
    EXPECT_EQ(f->name, "Tahoma");
    EXPECT_EQ(f->size, 8);
    EXPECT_EQ(f->style, 0);
    EXPECT_EQ(f->color, clWindowText);
  }
  // ppNone counts as neither a top nor a bottom position; top centre is a top position, bottom
  // left a bottom one.
  EXPECT_TRUE(isTopPosition(ppTopCenter) && isBottomPosition(ppBottomLeft) && !isTopPosition(ppNone));
}

} // namespace
} // namespace foliant
