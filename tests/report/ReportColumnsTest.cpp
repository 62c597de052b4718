/*
 * Tests how the report lays out text in columns. DefineColumns splits the width between the
 * margins by weight, and DrawTextAcrossColumns, DrawDelimitedRow and word wrap place one cell in
 * each column. The ScreenReport fixture gives a 96-dpi page 794 px wide with 37 px margins, so the
 * columns run from 37 to 757. readPage returns what a finished page drew as texts and fills, and
 * Page(n).Text holds the same rows as tab- and CRLF-separated plain text.
 */
#include "ReportFixture.h"
#include "ReportTestSupport.h"

#include "report/ReportText.h"

namespace foliant {
namespace {

using testing::readPage;
using testing::ScreenReport;

// Reduces the columns to their left and right edges, so a whole layout can be compared in one
// expectation.
std::vector<std::pair<int, int>> spans(const std::vector<TColRec>& columns) {
  std::vector<std::pair<int, int>> out;
  for (const TColRec& c : columns)
    out.emplace_back(c.Left, c.Right);
  return out;
}

TEST_F(ScreenReport, ColumnsShareTheTextWidthByWeight) {
  report().BeginDocument();
  // 180 mm between the margins is 720 pixels at 96 dpi here (794 - 2 x 37).
  report().DefineColumns(std::vector<int>{1, 1, 2}, rcaLeft);
  // Weights 1:1:2 share the 720 px as 180, 180 and 360.
  EXPECT_EQ(spans(report().Columns()), (std::vector<std::pair<int, int>>{{37, 217}, {217, 397}, {397, 757}}));
  report().DefineColumns(std::vector<int>{35, 18, 35}, rcaRight);
  // The weights sum to 88: 720 x 35 / 88 = 286.4 and 720 x 18 / 88 = 147.3 truncate to 286 and
  // 147, so the last column ends at 756, one pixel short of 757.
  EXPECT_EQ(spans(report().Columns()), (std::vector<std::pair<int, int>>{{37, 323}, {323, 470}, {470, 756}})); // truncation
  EXPECT_EQ(report().Columns()[1].Align, rcaRight);
  // A negative weight centres its column and counts by its size: 2 + 3 + 1 = 6 parts, so the
  // middle column gets 720 x 3 / 6 = 360 px.
  report().DefineColumns(std::vector<int>{2, -3, 1}, rcaLeft);
  EXPECT_EQ(report().Columns()[1].Align, rcaCenter);
  EXPECT_EQ(report().Columns()[1].Right - report().Columns()[1].Left, 360);
  EXPECT_EQ(report().Columns()[0].Align, rcaLeft);
  // All-zero weights give no columns at all, and a row drawn afterwards puts nothing on the page.
  report().DefineColumns(std::vector<int>{0, 0}, rcaLeft);
  EXPECT_TRUE(report().Columns().empty());
  report().DrawTextAcrossColumns(std::vector<std::string>{"no", "columns"});
  report().EndDocument();
  EXPECT_TRUE(readPage(report(), 0).texts.empty());
}

TEST_F(ScreenReport, BackgroundRowsGetAContrastingTextColour) {
  report().BeginDocument();
  report().DefineColumns(std::vector<int>{1, 1}, rcaLeft);
  report().DrawTextAcrossColumns(std::vector<std::string>{"dark", "blue"}, 0x800000);
  report().DrawTextAcrossColumns(std::vector<std::string>{"light", "grey"}, 0xC0C0C0);
  report().DrawTextAcrossColumns(std::vector<std::string>{"no", "background"});
  report().EndDocument();
  const testing::PageContents page = readPage(report(), 0);
  // The text colour is chosen against each row's background: white on the first row's colour,
  // black on the second's, and black where no background was given.
  EXPECT_EQ(page.find("dark")->color, clWhite);
  EXPECT_EQ(page.find("light")->color, clBlack);
  EXPECT_EQ(page.find("background")->color, clBlack);
  // Only the two rows given a background are filled, each across all the columns and one line
  // high.
  ASSERT_EQ(page.fills.size(), 2u);
  const int lh = report().LineHeightPx();
  EXPECT_EQ(page.fills[0], (Rect{37, 37, 757, 37 + lh}));
  // The contrasting colour applies to those rows only; the font colour is black again afterwards.
  EXPECT_EQ(report().Font().color, clBlack);
}

TEST_F(ScreenReport, CellsAreOpaqueUntilABackgroundRowClearsTheBrush) {
  report().BeginDocument();
  report().DefineColumns(std::vector<int>{1, 1}, rcaLeft);
  report().DrawTextAcrossColumns(std::vector<std::string>{"opaque", "cells"});
  report().DrawTextAcrossColumns(std::vector<std::string>{"head", "row"}, clSilver);
  report().DrawTextAcrossColumns(std::vector<std::string>{"clear", "cells"});
  report().OpenNewPage();
  report().DrawTextAcrossColumns(std::vector<std::string>{"opaque", "again"});
  report().EndDocument();
  const testing::PageContents first = readPage(report(), 0);
  const int pad = 4; // the width of ")" in 10-point Arial at 96 dpi
  const testing::PageText* cell = first.find("opaque");
  // Before any background row, cells are drawn both clipped and opaque.
  EXPECT_EQ(cell->options, ETO_CLIPPED | ETO_OPAQUE);
  // The rectangle starts pad pixels before the column's left edge and ends at its right edge, 397,
  // the middle of 37..757.
  EXPECT_EQ(cell->rect, (Rect{37 - pad, 37, 397, 37 + report().LineHeightPx()})) << "clipped to its own column";
  EXPECT_EQ(first.find("clear")->options, ETO_CLIPPED);
  // A new page brings back opaque cells.
  EXPECT_EQ(readPage(report(), 1).find("opaque")->options, ETO_CLIPPED | ETO_OPAQUE);
  EXPECT_EQ(report().Page(0).Text, "opaque\tcells\r\nhead\trow\r\nclear\tcells\r\n");
}

TEST_F(ScreenReport, WrappedLeftCellMakesTheWholeRowTaller) {
  report().BeginDocument();
  report().SetWordWrapLeftCols(true);
  // 720 / 13 = 55.4, truncated to 55 px for the first column.
  report().DefineColumns(std::vector<int>{1, 12}, rcaLeft); // the first column is 55 px wide
  report().DrawTextAcrossColumns(std::vector<std::string>{"three short words", "other cell"});
  report().DrawTextAcrossColumns(std::vector<std::string>{"next", "row"});
  report().EndDocument();
  const testing::PageContents page = readPage(report(), 0);
  const int lh = report().LineHeightPx();
  ASSERT_NE(page.find("three"), nullptr) << ::testing::PrintToString(page.strings());
  EXPECT_EQ(page.find("short")->origin.y, 37 + lh);
  EXPECT_EQ(page.find("words")->origin.y, 37 + 2 * lh);
  EXPECT_EQ(page.find("other cell")->origin.y, 37); // the other cells stay on the first line
  // The row took three lines, so the next row starts three line heights down.
  EXPECT_EQ(page.find("next")->origin.y, 37 + 3 * lh);
}

TEST_F(ScreenReport, WrappedRowThatDoesNotFitMovesToTheNextPageWhole) {
  report().BeginDocument();
  report().SetWordWrapLeftCols(true);
  report().DefineColumns(std::vector<int>{1, 12}, rcaLeft);
  // Fills the page until fewer than two lines remain, so the three-line row that follows cannot
  // fit.
  while (report().HasRoomForLines(2))
    report().DrawTextAcrossColumns(std::vector<std::string>{"row", "filler"});
  report().DrawTextAcrossColumns(std::vector<std::string>{"three short words", "moved"});
  report().EndDocument();
  ASSERT_EQ(report().PageCount(), 2);
  const testing::PageContents second = readPage(report(), 1);
  // The whole row starts at the top margin of the second page; none of its lines stays on the
  // first.
  EXPECT_EQ(second.find("three")->origin.y, 37);
  EXPECT_EQ(second.find("words")->origin.y, 37 + 2 * report().LineHeightPx());
}

TEST_F(ScreenReport, AlignedAndCurrencyCells) {
  report().BeginDocument();
  // With this set, a leading minus in a currency column is drawn as parentheses, as "-12.50"
  // becoming "(12.50)" below shows.
  report().SetNegsToParenthesesInCurrCols(true);
  report().DefineColumns(std::vector<int>{1, 1, 1}, rcaCurrency);
  report().DrawTextAcrossColumns(std::vector<std::string>{"-12.50", "(3.00)", "7.25"});
  report().DefineColumns(std::vector<int>{1, -1, 1}, rcaRight);
  const std::string tooWide = "a cell far too wide for its column, really, truly and without a doubt";
  report().DrawTextAcrossColumns(std::vector<std::string>{"right", "centre", tooWide});
  report().EndDocument();
  const testing::PageContents page = readPage(report(), 0);
  const int pad = 4;
  // Columns of 240 px: 37..277, 277..517, 517..757.
  ASSERT_NE(page.find("(12.50)"), nullptr); // a negative amount in parentheses
  EXPECT_EQ(page.find("(12.50)")->right(), 277 - pad);
  EXPECT_EQ(page.find("(3.00)")->right(), 517 + pad - 1); // its parenthesis hangs into the spacing
  EXPECT_EQ(page.find("7.25")->right(), 757 - pad);
  EXPECT_EQ(page.find("right")->right(), 277 - pad);
  const testing::PageText* centre = page.find("centre");
  // The negative weight centres the text: its middle lies within 1 px of 397, the middle of
  // 277..517.
  EXPECT_NEAR(centre->origin.x + centre->width / 2.0, 397, 1);
  const testing::PageText* wide = page.find(tooWide);
  EXPECT_EQ(wide->right(), 757 - pad); // wider than the column: right-aligned, running left
  EXPECT_EQ(wide->rect.left, 517 - pad) << "but clipped where the column before it ends its text";
  EXPECT_EQ(wide->rect.right, 757);
}

TEST_F(ScreenReport, DelimitedRows) {
  report().BeginDocument();
  report().DefineColumns(std::vector<int>{1, 1, 1}, rcaLeft);
  // Split on "|": two cells for three columns, so the plain text gets an empty third cell and a
  // trailing tab.
  report().DrawDelimitedRow("two|words");
  // Names may hold the delimiter and quotes: as cells they stay whole.
  report().DrawDelimitedRow(std::vector<std::string>{"a|b.txt", "say \"hi\".doc", "12", "extra"});
  // The joined string splits back into the same three cells, with the delimiter and quotes inside
  // them.
  report().DrawDelimitedRow(JoinDelimitedRow({"c|d.txt", "\"q\"", "3"}));
  report().EndDocument();
  // The fourth cell, "extra", has no column and is dropped from both the text and the drawing.
  EXPECT_EQ(report().Page(0).Text, "two\twords\t\r\na|b.txt\tsay \"hi\".doc\t12\r\nc|d.txt\t\"q\"\t3\r\n");
  const testing::PageContents page = readPage(report(), 0);
  EXPECT_NE(page.find("a|b.txt"), nullptr);
  EXPECT_EQ(page.find("extra"), nullptr);
}

} // namespace
} // namespace foliant
