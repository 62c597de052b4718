/*
 * Checks the grid model through its public setters and getters, each test on a fresh grid: texts
 * and their kinds stored row by row, hidden columns mapped to real ones, merged blocks following
 * row inserts and removals, and sorts and reorders carrying each row's check boxes and height
 * along. Row heights are held only once one differs, looks are resolved from fixed, band, column
 * and cell styles, and autosizing goes through a measurer set on the grid. The texts and ranges
 * used for saving are checked too. A death test writes around a row's stored block and passes only
 * under AddressSanitizer.
 */
#include "gridout/TCellGrid.h"

#include "platform/base/TextMeasurer.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace foliant {
namespace {

// Collects one column's texts top to bottom, so a test can check a whole column after a sort or
// insert in one assertion.
std::vector<std::string> column(const TCellGrid& grid, int col) {
  std::vector<std::string> texts;
  for (int r = 0; r < grid.RowCount(); ++r)
    texts.emplace_back(grid.Cells(col, r));
  return texts;
}

TEST(GridoutCellGrid, StoresTextsAndKindsByRow) {
  TCellGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(2);
  const std::vector<std::string_view> texts = {"a", "", "=HYPERLINK(\"/x\")"};
  const std::vector<TCellKind> kinds = {ckText, ckText, ckFormula};
  // SetRow takes texts and kinds side by side, so the third text keeps ckFormula; SetCell without
  // a kind stores ckText.
  grid.SetRow(1, texts, kinds);
  grid.SetCell(1, 1, "middle");
  EXPECT_EQ(grid.Cells(0, 1), "a");
  EXPECT_EQ(grid.Cells(1, 1), "middle");
  EXPECT_EQ(grid.Cells(2, 1), "=HYPERLINK(\"/x\")");
  EXPECT_EQ(grid.CellKind(2, 1), ckFormula);
  EXPECT_EQ(grid.CellKind(0, 1), ckText);
  grid.SetCell(0, 0, "=1+1");
  EXPECT_EQ(grid.CellKind(0, 0), ckText) << "a text that looks like a formula stays text";

  // Reads outside the grid (column 7 of 3, row -1) give an empty text, while writes outside throw.
  EXPECT_EQ(grid.Cells(7, 1), "");
  EXPECT_EQ(grid.Cells(0, -1), "");
  EXPECT_THROW(grid.SetCell(3, 0, "x"), std::out_of_range);
  EXPECT_THROW(grid.SetCell(0, 2, "x"), std::out_of_range);

  // Shrinking to one column drops the texts of columns 1 and 2, so growing back shows empty cells.
  grid.SetColCount(1);
  grid.SetColCount(3);
  EXPECT_EQ(grid.Cells(2, 1), "") << "removed columns do not come back";
}

// Row blocks share larger pieces of memory that go back to the system with their last row:
// enough rows for several of them, a row too big to share one, rows replaced and removed,
// and a grid let go on another thread must leave every other row's texts intact.
TEST(GridoutCellGrid, RowsKeepTheirTextsWhateverHappensToTheirNeighbours) {
  // Each text carries its row and column plus 40 filler bytes, so a text shifted into the wrong
  // row or overwritten by a neighbour fails the comparison.
  const auto textOf = [](int row, int col) { return std::to_string(row) + ":" + std::to_string(col) + std::string(40, 'x'); };
  const std::string big(300 * 1024, 'b');
  constexpr int kRows = 60000;
  auto fill = [&](TCellGrid& grid) {
    grid.SetColCount(2);
    grid.SetRowCount(kRows);
    for (int r = 0; r < kRows; ++r) {
      // r % 20000 == 7 gives the big text to rows 7, 20007 and 40007.
      const std::string a = textOf(r, 0), b = r % 20000 == 7 ? big : textOf(r, 1);
      const std::vector<std::string_view> texts = {a, b};
      grid.SetRow(r, texts);
    }
  };
  TCellGrid kept;
  fill(kept);
  {
    TCellGrid other;
    fill(other);
    // The other grid is moved into the thread's lambda and emptied there, so its memory is let go
    // on another thread while kept still holds rows of its own.
    std::thread([gone = std::move(other)]() mutable { gone = TCellGrid(); }).join();
  }
  // Removes rows 30000 to 44999, which takes the big text of row 40007 with them and leaves 45000
  // rows.
  kept.RemoveRows(kRows / 2, kRows / 4);
  for (int r = 0; r < kept.RowCount(); r += 3)
    kept.SetCell(1, r, "replaced");
  for (int r = 0; r < kept.RowCount(); ++r) {
    // Rows below 30000 keep their index; later ones stood 15000 further down before the removal,
    // e.g. row 30000 was row 45000.
    const int original = r < kRows / 2 ? r : r + kRows / 4;
    ASSERT_EQ(kept.Cells(0, r), textOf(original, 0)) << r;
    // Every third row's second text was replaced; the rest keep their first texts, the big one at
    // rows 7 and 20007. ASSERT stops at the first wrong row instead of reporting thousands.
    const std::string second = r % 3 == 0 ? "replaced" : original % 20000 == 7 ? big : textOf(original, 1);
    ASSERT_EQ(kept.Cells(1, r), second) << r;
  }
}

// Setting cells one at a time through the public API costs about what whole rows cost: a
// rewritten cell's old block is reused, not left behind.
TEST(GridoutCellGrid, CellByCellFillsCostAtMostHalfAgainTheRowFill) {
  constexpr int kRows = 100'000;
  constexpr int kCols = 12;
  const auto textOf = [](int row, int col, int pass) {
    // A number plus 3 to 19 'n's that shift with the pass, so rewriting a cell changes its length:
    // row 0, column 0 gives "0nnn" in pass 0 and "0nnnn" in pass 1.
    return std::to_string(row * 31 + col) + std::string(static_cast<std::size_t>(3 + (row + col + pass) % 17), 'n');
  };
  const auto sized = [](TCellGrid& grid) {
    grid.SetColCount(kCols);
    grid.SetRowCount(kRows);
  };
  TCellGrid byRow;
  sized(byRow);
  for (int r = 0; r < kRows; ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < kCols; ++c)
      cells.push_back(textOf(r, c, 0));
    const std::vector<std::string_view> views(cells.begin(), cells.end());
    byRow.SetRow(r, views);
  }
  // The baseline: memory for 100000 rows of 12 cells, each row written whole once.
  const double rowFill = static_cast<double>(byRow.CellMemoryBytes());

  TCellGrid byCell;
  sized(byCell);
  // Pass 1 texts set one cell at a time, so every row is rewritten 12 times as it grows.
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      byCell.SetCell(c, r, textOf(r, c, 1));
  EXPECT_LE(static_cast<double>(byCell.CellMemoryBytes()), 1.5 * rowFill) << "filled row by row";
  // Going column by column with pass 0 texts touches every row once per column with a text of
  // another length; the bound stays 1.5 times the baseline.
  for (int c = 0; c < kCols; ++c)
    for (int r = 0; r < kRows; ++r)
      byCell.SetCell(c, r, textOf(r, c, 0));
  EXPECT_LE(static_cast<double>(byCell.CellMemoryBytes()), 1.5 * rowFill) << "rewritten column by column";
  // Both grids now hold pass 0 texts, so every seventh row must match cell for cell.
  for (int r = 0; r < kRows; r += 7)
    for (int c = 0; c < kCols; ++c)
      ASSERT_EQ(byCell.Cells(c, r), byRow.Cells(c, r)) << c << ", " << r;
}

// A row's texts end its block: a stray write just past them, or into a block the row has
// given up, is caught in the sanitizer build.
TEST(GridoutCellGridDeathTest, StrayWritesAroundARowBlockAreReported) {
  if (!test::UnderAddressSanitizer())
    GTEST_SKIP() << "AddressSanitizer reports these in the sanitizer build";
  // The threadsafe style runs each death statement in a freshly started child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TCellGrid grid;
  const std::vector<std::string_view> texts = {"first", "second", "third"};
  grid.SetRow(1, texts);
  grid.SetRow(2, texts);
  // The view over row 1's stored texts; its end is the first byte past them in the block.
  const std::string_view row = grid.StoredRow(1).Texts.all();
  auto* const end = const_cast<char*>(row.data() + row.size());
  EXPECT_DEATH(*static_cast<volatile char*>(end) = 'x', "AddressSanitizer: use-after-poison");
  grid.SetCell(0, 1, "a longer first text");  // the row moves to a new block
  // The old start of row 1's texts now lies in a block the row no longer uses, so a write there
  // must be reported as well.
  auto* const givenUp = const_cast<char*>(row.data());
  EXPECT_DEATH(*static_cast<volatile char*>(givenUp) = 'x', "AddressSanitizer: use-after-poison");
}

TEST(GridoutCellGrid, HiddenColumnsMapDisplayedToRealIndexes) {
  TCellGrid grid;
  grid.SetColCount(3);
  // Hiding column 1 of 3: ColCount counts the shown columns, AllColCount all of them, and a hidden
  // column has no displayed index (-1).
  grid.HideColumn(1);
  EXPECT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(grid.AllColCount(), 3);
  EXPECT_EQ(grid.RealColIndex(0), 0);
  EXPECT_EQ(grid.RealColIndex(1), 2);
  EXPECT_EQ(grid.DisplayColIndex(2), 1);
  EXPECT_EQ(grid.DisplayColIndex(1), -1);

  // Columns far to the right map as well (no limit at 512 columns).
  TCellGrid wide;
  wide.SetColCount(600);
  wide.HideColumn(1);
  // With real column 1 hidden, every shown index from 1 up is one lower than its real one: 510 is
  // 511, 598 is 599.
  EXPECT_EQ(wide.RealColIndex(510), 511);
  EXPECT_EQ(wide.RealColIndex(511), 512);
  EXPECT_EQ(wide.RealColIndex(598), 599);
  // SetColCount sets the shown count, so with the hidden column there are 4 in all and shown
  // column 2 is real column 3.
  wide.SetColCount(3);
  EXPECT_EQ(wide.AllColCount(), 4);
  EXPECT_EQ(wide.RealColIndex(2), 3);
}

TEST(GridoutCellGrid, MergedBlocks) {
  TCellGrid grid;
  grid.SetColCount(4);
  grid.SetRowCount(5);
  // The block covers columns 1 to 3 and rows 1 to 2; CellSpan counts the cells beyond the base
  // cell, {2, 1}.
  grid.MergeCells(1, 1, 3, 2);
  EXPECT_EQ(grid.CellSpan(1, 1), (TCellSpan{2, 1}));
  EXPECT_TRUE(grid.IsBaseCell(1, 1));
  EXPECT_TRUE(grid.IsCoveredCell(3, 2));
  EXPECT_FALSE(grid.IsCoveredCell(0, 1));
  EXPECT_TRUE(grid.IsXMerged(2, 1));
  EXPECT_TRUE(grid.IsYMerged(2, 2));
  EXPECT_EQ(grid.MergeBase(3, 2), (TGridCoord{1, 1}));
  EXPECT_THROW(grid.MergeCells(0, 0, 2, 2), std::invalid_argument) << "overlap";
  EXPECT_THROW(grid.MergeCells(3, 4, 2, 1), std::invalid_argument) << "leaves the grid";

  // Row 2 lies inside the block, so it now spans rows 1 to 3.
  grid.InsertRows(2, 1); // inside the block: the block grows
  EXPECT_EQ(grid.CellSpan(1, 1), (TCellSpan{2, 2}));
  grid.InsertRows(0, 1); // above: the block moves
  EXPECT_TRUE(grid.IsBaseCell(1, 2));
  // Removing the base row makes the old row 3, now row 2, the base; MergedRanges lists each block
  // as column, row and span.
  grid.RemoveRows(2, 1); // its first row: the next row becomes the base
  EXPECT_EQ(grid.MergedRanges(), (std::vector<TMergedRange>{{1, 2, {2, 1}}}));
  // Sorting is refused while any block is merged; splitting the base cell removes the whole block.
  EXPECT_THROW(grid.SortByColumn(0), std::logic_error);
  grid.SplitCell(1, 2);
  EXPECT_FALSE(grid.HasMergedCells());
  EXPECT_FALSE(grid.IsCoveredCell(2, 2));
}

TEST(GridoutCellGrid, RowsMoveWithTheirExtrasAndHeights) {
  TCellGrid grid;
  grid.SetColCount(2);
  grid.SetRowCount(4);
  grid.SetFixedRows(1);
  const std::vector<std::string> names = {"Name", "b.txt", "A.txt", "c.txt"};
  for (int r = 0; r < 4; ++r)
    grid.SetCell(0, r, names[r]);
  // The check box and height belong to row 1, "b.txt", and follow it to row 2 after the sort,
  // since sorting ignores case ("A.txt" before "b.txt"); the fixed row "Name" stays on top.
  grid.AddCheckBox(1, 1, true);
  grid.SetRowHeight(1, 40);
  grid.SortByColumn(0);
  EXPECT_EQ(column(grid, 0), (std::vector<std::string>{"Name", "A.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(grid.CellType(1, 2), ctCheckBox);
  EXPECT_EQ(grid.RowHeight(2), 40);
  grid.SortByColumn(0, false);
  EXPECT_EQ(column(grid, 0), (std::vector<std::string>{"Name", "c.txt", "b.txt", "A.txt"}));

  // Inserting at 0 goes above the fixed row too, so "Name" moves down to row 1 and the check box,
  // now on "b.txt" at row 2, moves to row 3.
  grid.InsertRows(0, 1);
  EXPECT_EQ(column(grid, 0), (std::vector<std::string>{"", "Name", "c.txt", "b.txt", "A.txt"}));
  EXPECT_EQ(grid.CellType(1, 3), ctCheckBox);
  // Removes "Name" and "c.txt"; 2 plus 5 rows then runs past the 3 rows left, which throws.
  grid.RemoveRows(1, 2);
  EXPECT_EQ(column(grid, 0), (std::vector<std::string>{"", "b.txt", "A.txt"}));
  EXPECT_THROW(grid.RemoveRows(2, 5), std::out_of_range);
}

// Without case for ASCII letters and byte by byte otherwise, so "_" comes before letters of
// either case; texts equal without case keep their rows' order both ways.
TEST(GridoutCellGrid, SortOrderIsWithoutCaseAndKeepsTiesInTheirOrder) {
  const std::vector<std::string> texts = {"Name", "b", "_x", "B", "a", "x/", "A", "b", "\xC3\xA9"};
  struct Case {
    bool ascending;
    std::vector<std::string> rows; // text and its first row
  };
  // Each expected entry is a text and the row it came from; ties keep 4 before 6 and 1, 3, 7 in
  // descending order too, rather than being reversed. "_x" sorts before "a" because letters
  // compare as lower case, and the two-byte text goes last because its first byte is above every
  // ASCII byte.
  const Case cases[] = {
      {true, {"Name:0", "_x:2", "a:4", "A:6", "b:1", "B:3", "b:7", "x/:5", "\xC3\xA9:8"}},
      {false, {"Name:0", "\xC3\xA9:8", "x/:5", "b:1", "B:3", "b:7", "a:4", "A:6", "_x:2"}},
  };
  for (const Case& c : cases) {
    TCellGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(static_cast<int>(texts.size()));
    grid.SetFixedRows(1);
    for (int r = 0; r < grid.RowCount(); ++r) {
      grid.SetCell(0, r, texts[static_cast<std::size_t>(r)]);
      // Column 1 records each row's first index, so the result shows where every row came from.
      grid.SetCell(1, r, std::to_string(r));
    }
    grid.SortByColumn(0, c.ascending);
    std::vector<std::string> rows;
    for (int r = 0; r < grid.RowCount(); ++r)
      rows.push_back(std::string(grid.Cells(0, r)) + ":" + std::string(grid.Cells(1, r)));
    EXPECT_EQ(rows, c.rows) << c.ascending;
  }
}

TEST(GridoutCellGrid, ReorderingTakesOnlyAnOrderOfTheRowsBelowTheFixedOnes) {
  TCellGrid grid;
  grid.SetColCount(1);
  grid.SetRowCount(4);
  grid.SetFixedRows(1);
  for (int r = 0; r < 4; ++r)
    grid.SetCell(0, r, std::to_string(r));
  // Too short, naming the fixed row 0, naming row 1 twice, and naming a row past the end: each is
  // refused.
  for (const std::vector<int>& wrong : std::vector<std::vector<int>>{{1, 2}, {0, 1, 2}, {1, 1, 3}, {1, 2, 4}})
    EXPECT_THROW(grid.ReorderRows(wrong), std::invalid_argument);
  // A refused order leaves the rows as they were.
  EXPECT_EQ(column(grid, 0), (std::vector<std::string>{"0", "1", "2", "3"}));
  // The order lists only rows 1 to 3: old row 3 comes first below the fixed row.
  grid.ReorderRows(std::vector<int>{3, 1, 2});
  EXPECT_EQ(column(grid, 0), (std::vector<std::string>{"0", "3", "1", "2"}));
}

// A filled list sets no row heights: they take memory only once one of them differs, and
// rows keep the height they were made with.
TEST(GridoutCellGrid, RowHeightsAreHeldOnlyOnceOneDiffers) {
  TCellGrid grid;
  grid.SetColCount(1);
  grid.SetRowCount(100'000);
  const std::size_t uniform = grid.MemoryBytes();
  EXPECT_EQ(grid.RowHeight(99'999), grid.DefaultRowHeight());
  grid.SetRowHeight(5, 40);
  // One differing height makes the grid hold a height for each of its 100000 rows.
  EXPECT_GE(grid.MemoryBytes(), uniform + 100'000 * sizeof(int));
  EXPECT_EQ(grid.RowHeight(5), 40);
  EXPECT_EQ(grid.RowHeight(6), 24);

  // Rows 0 to 2 are made at the default 24; the default is then 30, so row 3 and the row inserted
  // at 0 get 30 while the old rows keep 24 (old row 3 is now row 4).
  TCellGrid other;
  other.SetRowCount(3);
  other.SetDefaultRowHeight(30);
  other.SetRowCount(4);
  other.InsertRows(0, 1);
  EXPECT_EQ(other.RowHeight(0), 30);
  EXPECT_EQ(other.RowHeight(1), 24);
  EXPECT_EQ(other.RowHeight(4), 30);
  // With every row removed, a new row still takes the current default, 30.
  other.RemoveRows(0, 5);
  other.SetRowCount(1);
  EXPECT_EQ(other.RowHeight(0), 30);
}

TEST(GridoutCellGrid, LooksComeFromRules) {
  TCellGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(4);
  grid.SetFixedRows(1);
  FontSpec header{.name = "Tahoma", .size = 8, .style = fsBold, .color = clNavy};
  grid.SetFixedFont(header);
  grid.SetFixedColor(clSilver);
  grid.SetBands({.Active = true, .PrimaryColor = clWhite, .SecondaryColor = clYellow, .Print = false});
  FontSpec link = grid.Font();
  link.color = clBlue;
  link.style = fsUnderline;
  grid.SetColumnStyle(2, {.Font = link, .Alignment = taRightJustify});

  // Cell (2, 0) lies in the fixed row, so it takes the fixed font and colour and left alignment
  // instead of column 2's style.
  const TCellAppearance fixed = grid.CellAppearance(2, 0);
  EXPECT_TRUE(fixed.Fixed);
  EXPECT_EQ(*fixed.Font, header) << "column styles leave fixed cells alone";
  EXPECT_EQ(fixed.Background, clSilver);
  EXPECT_EQ(fixed.Alignment, taLeftJustify);

  // Bands alternate from the first row under the fixed one: row 1 primary, row 2 secondary, row 3
  // primary again.
  EXPECT_EQ(grid.CellAppearance(0, 1).Background, clWhite);
  EXPECT_EQ(grid.CellAppearance(0, 2).Background, clYellow);
  EXPECT_EQ(grid.CellAppearance(0, 3).Background, clWhite);
  EXPECT_EQ(grid.CellAppearance(0, 2, TAppearanceUse::Print).Background, clWindow) << "bands not printed";
  EXPECT_EQ(*grid.CellAppearance(2, 1).Font, link);
  EXPECT_EQ(grid.CellAppearance(2, 1).Alignment, taRightJustify);

  // Rows of one look class look alike column by column.
  EXPECT_EQ(grid.RowLookClass(1), grid.RowLookClass(3));
  // Rows 1 and 3 share the primary band and so a look class; for printing, with bands off, rows 1
  // and 2 share one too.
  EXPECT_NE(grid.RowLookClass(1), grid.RowLookClass(2));
  EXPECT_EQ(grid.RowLookClass(2, TAppearanceUse::Print), grid.RowLookClass(1, TAppearanceUse::Print));
  for (int col = 0; col < 3; ++col) {
    EXPECT_EQ(grid.CellAppearance(col, 1).Background, grid.CellAppearance(col, 3).Background);
    EXPECT_EQ(grid.CellAppearance(col, 1).Font, grid.CellAppearance(col, 3).Font);
  }

  // A style on a single cell gives its row the kOwnLook class, so its cells are looked up one by
  // one rather than by class.
  grid.SetCellStyle(0, 0, {.Background = clRed, .VAlignment = vtaBottom});
  EXPECT_EQ(grid.RowLookClass(0), TCellGrid::kOwnLook);
  EXPECT_EQ(grid.CellAppearance(0, 0).Background, clRed) << "a cell's own style wins, fixed or not";
  EXPECT_EQ(grid.CellAppearance(0, 0).VAlignment, vtaBottom);
  // With the cell's style cleared, the fixed colour shows again.
  grid.ClearCellStyle(0, 0);
  EXPECT_EQ(grid.CellAppearance(0, 0).Background, clSilver);

  // The print font is used only when UseDisplayFont is off, and only for printing; the screen
  // keeps the grid's font.
  grid.PrintSettings().UseDisplayFont = false;
  grid.PrintSettings().Font.name = "Courier";
  EXPECT_EQ(grid.CellAppearance(0, 1, TAppearanceUse::Print).Font->name, "Courier");
  EXPECT_EQ(grid.CellAppearance(0, 1).Font->name, grid.Font().name);
}

TEST(GridoutCellGrid, AutosizeMeasuresShownTexts) {
  const FixedWidthMeasurer fixed; // 0.6 em per character, 1.2 em per line
  TCellGrid grid;
  grid.SetMeasurer(&fixed);
  grid.SetColCount(2);
  grid.SetRowCount(2);
  grid.SetFont({.name = "Arial", .size = 10});
  grid.SetFixedFont({.name = "Arial", .size = 20});
  grid.SetCell(0, 0, "ab");      // 2 x 0.6 x 26.7 px at 20 pt
  grid.SetCell(0, 1, "abcdef");  // 6 x 0.6 x 13.3 px at 10 pt
  grid.SetCell(1, 1, "x\r\nyy"); // one line counts without Multilinecells
  grid.AutoSizeColumns(4);
  // Column 0 takes its widest text: "ab" at 20 pt is 2 x 0.6 x 26.7 = 32 px, "abcdef" at 10 pt is
  // 48, plus the padding of 4. Column 1 measures only the first line "x": 1 x 0.6 x 13.3 = 8.
  EXPECT_EQ(grid.ColWidth(0), 48 + 4);
  EXPECT_EQ(grid.ColWidth(1), 8 + 4);
  grid.AutoSizeRows(4);
  // One line is 1.2 em: 32 px at 20 pt, 16 at 10 pt.
  EXPECT_EQ(grid.RowHeight(0), 32 + 4);
  EXPECT_EQ(grid.RowHeight(1), 16 + 4);
  // Both in one pass: the same sizes.
  for (int i = 0; i < 2; ++i) {
    // Sizes are shrunk first so that AutoSizeCells must set them all again.
    grid.SetColWidth(i, 1);
    grid.SetRowHeight(i, 1);
  }
  grid.AutoSizeCells(4);
  EXPECT_EQ(grid.ColWidth(0), 48 + 4);
  EXPECT_EQ(grid.ColWidth(1), 8 + 4);
  EXPECT_EQ(grid.RowHeight(0), 32 + 4);
  EXPECT_EQ(grid.RowHeight(1), 16 + 4);
  // With multi-line cells, "yy" makes column 1 2 x 8 = 16 px wide and two lines make row 1 32
  // high; padding here is 0.
  grid.SaveOptions().Multilinecells = true;
  grid.AutoSizeColumn(1, 0);
  grid.AutoSizeRow(1, 0);
  EXPECT_EQ(grid.ColWidth(1), 16);
  EXPECT_EQ(grid.RowHeight(1), 32);
}

TEST(GridoutCellGrid, AutosizeFindsTheWidestTextOfLongColumnsWhereverItIs) {
  // Past the few thousand rows after which a column of unique texts is measured cell by
  // cell: the widest text comes late in every column.
  const FixedWidthMeasurer fixed;
  constexpr int kRows = 10'000;
  TCellGrid grid;
  grid.SetMeasurer(&fixed);
  grid.SetColCount(4);
  grid.SetRowCount(kRows);
  grid.SetFixedRows(1);
  grid.SetFont({.name = "Arial", .size = 10});
  grid.SetFixedFont({.name = "Arial", .size = 30});
  const FontSpec big {.name = "Arial", .size = 40};
  const char* repeated[] = {"bbb", "a", "cc"};
  for (int row = 1; row < kRows; ++row) {
    // Column 0's widest text is in its last row, column 1's at row 9500, column 2's in one cell
    // with a larger font, and column 3's at row 9998, after its texts stopped repeating.
    grid.SetCell(0, row, "name" + std::to_string(row));                  // unique
    grid.SetCell(1, row, row == 9'500 ? "dddddddd" : repeated[row % 3]); // repeats
    grid.SetCell(2, row, "x");                                           // one text
    // Repeats at first, then more distinct texts than the column remembers.
    grid.SetCell(3, row, row < 5'000 ? std::string(repeated[row % 3]) : std::to_string(row));
  }
  grid.SetCell(3, kRows - 2, "a late wide text");
  grid.SetCell(0, kRows - 1, "the longest name of all");
  TCellStyle bigger;
  bigger.Font = big;
  grid.SetCellStyle(2, 7'000, bigger);  // the same text in a larger font is wider
  // "h" in the 30 pt fixed font is one character at three times the size, narrower than the eight
  // characters of "dddddddd" at 10 pt, so it does not set the width; "header text", eleven
  // characters at 30 pt, later does.
  grid.SetCell(1, 0, "h");              // a header in the larger fixed font
  grid.AutoSizeColumns(4);
  const auto width = [&](const FontSpec& font, const char* text) {
    return fixed.textExtent(font, text, referenceScreenDpi()).width + 4;
  };
  EXPECT_EQ(grid.ColWidth(0), width(grid.Font(), "the longest name of all"));
  EXPECT_EQ(grid.ColWidth(1), width(grid.Font(), "dddddddd"));
  EXPECT_EQ(grid.ColWidth(2), width(big, "x"));
  EXPECT_EQ(grid.ColWidth(3), width(grid.Font(), "a late wide text"));
  grid.SetCell(1, 0, "header text");
  grid.AutoSizeColumns(4);
  EXPECT_EQ(grid.ColWidth(1), width(grid.FixedFont(), "header text"));
}

TEST(GridoutCellGrid, SaveRange) {
  TCellGrid grid;
  grid.SetColCount(4);
  grid.SetRowCount(5);
  grid.SetFixedRows(1);
  grid.SetFixedFooters(1);
  grid.SetFixedCols(1);
  grid.SetFixedRightCols(1);
  // Rects read left, top, right, bottom. With one fixed row, footer, left and right column, the
  // range narrows to columns 1 to 2 once fixed cells are left out, and to rows 1 to 3 once fixed
  // rows are too.
  EXPECT_EQ(grid.SaveRange(), (TGridRect{0, 0, 3, 4})) << "IncludeFixedCells covers everything";
  grid.SaveOptions().IncludeFixedCells = false;
  grid.SaveOptions().IncludeFixedRows = true;
  EXPECT_EQ(grid.SaveRange(), (TGridRect{1, 0, 2, 4}));
  grid.SaveOptions().IncludeFixedRows = false;
  EXPECT_EQ(grid.SaveRange(), (TGridRect{1, 1, 2, 3}));
}

TEST(GridoutCellGrid, CellSaveText) {
  TCellGrid grid;
  grid.SetColCount(8);
  grid.SetRowCount(1);
  grid.SetCell(0, 0, "stored");
  grid.SetShownText(0, 0, "shown");
  grid.AddCheckBox(1, 0, true);
  grid.AddCheckBox(2, 0, false);
  grid.AddTriStateCheckBox(3, 0, csGrayed);
  grid.AddCheckBox(4, 0, true);
  grid.SetCell(4, 0, "has text");
  grid.SetCell(5, 0, "a<b>x</b>", ckMarkup);
  grid.SetCell(6, 0, "a<b>x</b>");
  grid.SetCell(7, 0, "{\\rtf1 one\\par two}", ckRichText);

  auto texts = [&grid] {
    std::vector<std::string> t;
    for (int c = 0; c < grid.ColCount(); ++c)
      t.push_back(grid.CellSaveText(c, 0));
    return t;
  };
  // By default a shown text replaces the stored one, a checked box saves "Y" and an unchecked or
  // grayed one "N", a box with a text saves the text, markup is kept, and rich text is read as
  // plain text with the paragraph mark as CRLF.
  EXPECT_EQ(texts(), (std::vector<std::string>{"shown", "Y", "N", "N", "has text", "a<b>x</b>", "a<b>x</b>",
                                               "one\r\ntwo"}));
  grid.SaveOptions().SaveDisplayText = false;
  grid.SaveOptions().KeepHTMLTags = false;
  grid.SaveOptions().RTFAsRawText = true;
  grid.SaveOptions().CheckTrueText = "yes";
  // OnGetCheckFalse sees the text of unchecked and grayed boxes alike and appends to it.
  grid.Events().OnGetCheckFalse = [](int, int, std::string& v) { v += "!"; };
  EXPECT_EQ(texts(), (std::vector<std::string>{"stored", "yes", "N!", "N!", "has text", "ax", "a<b>x</b>",
                                               "{\\rtf1 one\\par two}"}))
      << "only markup cells lose tags, whatever their text looks like";
  // OnSaveCell sees the finished text and may replace it, even for a cell outside the grid, whose
  // text is empty: column 9 gives "9".
  grid.Events().OnSaveCell = [](int col, int, std::string& v) { v = std::to_string(col) + v; };
  EXPECT_EQ(grid.CellSaveText(0, 0), "0stored");
  EXPECT_EQ(grid.CellSaveText(9, 0), "9") << "cells outside the grid are empty";
}

} // namespace
} // namespace foliant
