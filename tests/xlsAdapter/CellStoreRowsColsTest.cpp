// Rows and columns inserted, copied and deleted: their effect on cells, formulas, ROW
// records, column information, merged areas and page breaks, as the sheet passes each
// change to its stores; limits that refuse a change before anything moves.

#include "tests/xlsAdapter/CellStoreTestSupport.h"
#include "xlsAdapter/base/XlsText.h"

#include <gtest/gtest.h>

#include <functional>

namespace foliant {
namespace {

using xlstest::MessageOf;
using xlstest::TestSheet;

// Row and column are zero-based, while ColumnToLetters takes a one-based column. So (0, 0) gives
// "A1" and (9, 0) gives "A10".
std::string CellName(std::int64_t row, std::int64_t column) {
  return ColumnToLetters(static_cast<int>(column) + 1) + std::to_string(row + 1);
}

std::string AreaName(const TXlsCellRange& r) { return CellName(r.Top, r.Left) + ":" + CellName(r.Bottom, r.Right); }

// Every cell as "A1=value" or "A1=formula", row by row.
std::vector<std::string> CellsOf(const TestSheet& s) {
  // Walks the rows by index up to Count and skips rows without a list. A formula cell prints its
  // formula after the name, and the formula already starts with "=", for example "C1=SUM(A1:A5)".
  // Any other cell prints "=" and its value as text, for example "A1=1".
  std::vector<std::string> out;
  const TCellList& cells = s.cells.CellList();
  for (std::size_t row = 0; row < cells.Count(); ++row) {
    const TCellRecordList* list = cells.Cells(static_cast<std::int64_t>(row));
    for (std::size_t i = 0; list != nullptr && i < list->Count(); ++i) {
      const auto column = list->Items(i)->GetColumn();
      const std::string formula = cells.GetFormula(static_cast<std::int64_t>(row), column);
      out.push_back(CellName(static_cast<std::int64_t>(row), column) +
                    (formula.empty() ? "=" + VariantToText(list->Items(i)->GetValue()) : formula));
    }
  }
  return out;
}

std::vector<std::string> MergedOf(const TestSheet& s) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < s.ranges.MergedCount(); ++k) {
    out.push_back(AreaName(s.ranges.MergedRange(static_cast<std::int64_t>(k))));
  }
  return out;
}

std::vector<int> BreaksOf(const TPageBreakList& list) {
  std::vector<int> out;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    out.push_back(list.Items(i).Position);
  }
  return out;
}

// The sheet's stores take a change of rows or columns the way the worksheet hands it on.
void InsertRows(TestSheet& s, int first, int last, int dest, int count, bool onlyFormulas = false) {
  // The cells, the merged ranges and the page breaks each receive the change. Breaks move by the
  // number of rows inserted, (last - first + 1) * count: two copies of rows 5-6 shift later breaks
  // by 4.
  const TSheetInfo own = s.Own();
  s.cells.InsertAndCopyRows(first, last, dest, count, onlyFormulas, own);
  s.ranges.InsertAndCopy(first, last, TSheetAxis::Rows, own, count, dest);
  s.hBreaks.InsertRowsOrCols(dest, (last - first + 1) * count);
}
void InsertCols(TestSheet& s, int first, int last, int dest, int count) {
  const TSheetInfo own = s.Own();
  s.cells.InsertAndCopyCols(first, last, dest, count, false, own);
  s.ranges.InsertAndCopy(first, last, TSheetAxis::Columns, own, count, dest);
  s.vBreaks.InsertRowsOrCols(dest, (last - first + 1) * count);
}
// Deletion passes only a start and a count; nothing is copied.
void DeleteRows(TestSheet& s, int position, int count) {
  const TSheetInfo own = s.Own();
  s.cells.DeleteRows(position, count, own);
  s.ranges.DeleteRowsOrCols(position, count, TSheetAxis::Rows, own);
  s.hBreaks.DeleteRowsOrCols(position, count);
}
void DeleteCols(TestSheet& s, int position, int count) {
  const TSheetInfo own = s.Own();
  s.cells.DeleteCols(position, count, own);
  s.ranges.DeleteRowsOrCols(position, count, TSheetAxis::Columns, own);
  s.vBreaks.DeleteRowsOrCols(position, count);
}

// Values sit in A1, A3 and A5, and the formulas in B5, A10 and C1 refer to them. Two merged areas
// and breaks at rows 4 and 8 and column 2 sit on both sides of the positions the cases change.
void Fill(TestSheet& s) {
  s.Set(0, 0, TXlsValue::Integer(1));
  s.Set(2, 0, TXlsValue::Integer(3));
  s.Set(4, 0, TXlsValue::Integer(5));
  s.Cells().SetFormula(4, 1, "=A5*2");
  s.Cells().SetFormula(9, 0, "=A3+A5");
  s.Cells().SetFormula(0, 2, "=SUM(A1:A5)");
  s.ranges.MergeCells(1, 1, 2, 2);  // B2:C3
  s.ranges.MergeCells(6, 0, 7, 1);  // A7:B8
  s.hBreaks.AddBreak(4);
  s.hBreaks.AddBreak(8);
  s.vBreaks.AddBreak(2);
}

TEST(CellStoreRowsCols, ChangesMoveCellsFormulasMergesAndBreaks) {
  struct Case {
    const char* name;
    std::function<void(TestSheet&)> change;
    std::vector<std::string> cells;
    std::vector<std::string> merged;
    std::vector<int> rowBreaks;
    std::vector<int> columnBreaks;
  };
  // For "row 5 copied above row 3", one copy of row index 4 lands at index 2 and everything from
  // index 2 moves down one row. A5 becomes A6, the SUM grows to A1:A6, B2:C3 stretches to B2:C4
  // because the insertion falls inside it, and breaks 4 and 8 become 5 and 9. For "rows 2 to 4
  // deleted", A3 is gone, so A10 turns into #REF!+A2 at A7. B2:C3 vanishes and A7:B8 moves up to
  // A4:B5.
  const Case cases[] = {
      {"row 5 copied above row 3",
       [](TestSheet& s) { InsertRows(s, 4, 4, 2, 1); },
       {"A1=1", "C1=SUM(A1:A6)", "A3=5", "B3=A3*2", "A4=3", "A6=5", "B6=A6*2", "A11=A4+A6"},
       {"B2:C4", "A8:B9"},
       {5, 9},
       {2}},
      {"rows 2 to 4 deleted",
       [](TestSheet& s) { DeleteRows(s, 1, 3); },
       {"A1=1", "C1=SUM(A1:A2)", "A2=5", "B2=A2*2", "A7=#REF!+A2"},
       {"A4:B5"},
       {1, 5},
       {2}},
      {"columns A and B copied twice before column D",
       [](TestSheet& s) { InsertCols(s, 0, 1, 3, 2); },
       {"A1=1", "C1=SUM(A1:A5)", "D1=1", "F1=1", "A3=3", "D3=3", "F3=3", "A5=5", "B5=A5*2", "D5=5", "E5=D5*2",
        "F5=5", "G5=F5*2", "A10=A3+A5", "D10=D3+D5", "F10=F3+F5"},
       {"B2:C3", "A7:B8", "D7:E8", "F7:G8"},
       {4, 8},
       {2}},
      {"column A deleted",
       [](TestSheet& s) { DeleteCols(s, 0, 1); },
       {"B1=SUM(#REF!)", "A5=#REF!*2"},  // the summed area was in the deleted column
       {"A2:B3", "A7:A8"},
       {4, 8},
       {1}},
      {"block copied at the end of the sheet's rows",
       [](TestSheet& s) { InsertRows(s, 0, 2, 20, 2); },
       {"A1=1", "C1=SUM(A1:A5)", "A3=3", "A5=5", "B5=A5*2", "A10=A3+A5", "A21=1", "C21=SUM(A21:A25)", "A23=3",
        "A24=1", "C24=SUM(A24:A28)", "A26=3"},
       {"B2:C3", "A7:B8", "B22:C23", "B25:C26"},
       {4, 8},
       {2}},
  };
  // Each case starts from a freshly filled sheet. The four lists are compared in order, so a cell,
  // merge or break landing in the wrong place shows as a mismatch under the case's name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSheet s;
    Fill(s);
    c.change(s);
    EXPECT_EQ(CellsOf(s), c.cells);
    EXPECT_EQ(MergedOf(s), c.merged);
    EXPECT_EQ(BreaksOf(s.hBreaks), c.rowBreaks);
    EXPECT_EQ(BreaksOf(s.vBreaks), c.columnBreaks);
    // The ROW records still describe the cells.
    s.cells.FixRows();
    // For each row that has both a ROW record and cells, the record's end column must be one past
    // its last cell. Cells ending in column C (2) give 3.
    for (std::size_t row = 0; row < s.cells.Rows().Count(); ++row) {
      const TRowRecord* record = s.cells.Rows().Row(static_cast<std::int64_t>(row));
      const TCellRecordList* list = s.Cells().Cells(static_cast<std::int64_t>(row));
      if (record != nullptr && list != nullptr && list->Count() > 0) {
        EXPECT_EQ(record->LastColumnPlus1(), list->Items(list->Count() - 1)->GetColumn() + 1) << "row " << row;
      }
    }
  }
}

TEST(CellStoreRowsCols, RowRecordsAndColumnInformationFollow) {
  TestSheet s;
  s.Set(3, 3, TXlsValue::Integer(1));
  s.layout.SetRowHeight(3, 600);
  s.layout.SetColWidth(1, 1000);
  s.layout.SetColWidth(2, 2000);
  // Two copies of row 4 land on top and keep its height of 600. The original row moves from 3 to 5
  // and still reads 600. The new row 3 is the old row 1, which had no ROW record, so it reads the
  // default 255.
  InsertRows(s, 3, 3, 0, 2);  // two copies of row 4 on top
  EXPECT_EQ(s.layout.GetRowHeight(0), 600);
  EXPECT_EQ(s.layout.GetRowHeight(1), 600);
  EXPECT_EQ(s.layout.GetRowHeight(5), 600);
  EXPECT_EQ(s.layout.GetRowHeight(3), 255);  // no ROW record: the default

  InsertCols(s, 1, 1, 0, 1);  // column B copied before column A
  EXPECT_EQ(s.layout.GetColWidth(0), 1000);
  // Column 1 is now the old column A, which had no COLINFO, so 2930 is the width reported for a
  // column without one. The copy of B and the old B both read 1000.
  EXPECT_EQ(s.layout.GetColWidth(1), 2930);
  EXPECT_EQ(s.layout.GetColWidth(2), 1000);
  EXPECT_EQ(s.layout.GetColWidth(3), 2000);
  // Deleting the first two columns removes the copy and the old column A. The old B and C come
  // back to 0 and 1, and column 2 reads the default.
  DeleteCols(s, 0, 2);
  EXPECT_EQ(s.layout.GetColWidth(0), 1000);
  EXPECT_EQ(s.layout.GetColWidth(1), 2000);
  EXPECT_EQ(s.layout.GetColWidth(2), 2930);
  // Deleting five rows removes the two copies and the old rows 1-3, which brings the original row
  // 4, with height 600, back to the top. Its cell went from D to E with the column copy and then
  // to C with the deletion, so it reads "C1=1".
  DeleteRows(s, 0, 5);
  EXPECT_EQ(s.layout.GetRowHeight(0), 600);
  EXPECT_EQ(CellsOf(s), (std::vector<std::string>{"C1=1"}));
}

// With onlyFormulas, the copy of row 5 at row 13 takes B5's formula, adjusted to refer to A13, but
// not A5's value. The new ROW record therefore starts at column B (1).
TEST(CellStoreRowsCols, OnlyFormulasAreCopiedWhenAsked) {
  TestSheet s;
  Fill(s);
  InsertRows(s, 4, 4, 12, 1, true);
  const auto cells = CellsOf(s);
  EXPECT_NE(std::find(cells.begin(), cells.end(), "B13=A13*2"), cells.end());
  EXPECT_EQ(std::find(cells.begin(), cells.end(), "A13=5"), cells.end());
  EXPECT_EQ(s.cells.Rows().GetRecord(12).FirstColumn(), 1);
}

// Cells in the last row and the last column mean any shift would push them past the limit. For
// example, two copied columns would move column 255 to 257. In the third call the copied block
// itself runs past the last row, and the fourth and fifth calls give positions outside the sheet.
TEST(CellStoreRowsCols, CopiesPastTheSheetAreRefusedBeforeAnythingMoves) {
  TestSheet s;
  Fill(s);
  s.Set(65535, 0, TXlsValue::Integer(1));
  s.Set(2, 255, TXlsValue::Integer(1));
  const auto before = CellsOf(s);
  EXPECT_EQ(MessageOf([&] { s.cells.InsertAndCopyRows(0, 0, 5, 1, false, s.Own()); }),
            "Too many entries for this kind of record (65536 out of a maximum of 65535)");
  EXPECT_EQ(MessageOf([&] { s.cells.InsertAndCopyCols(0, 1, 3, 1, false, s.Own()); }),
            "Too many entries for this kind of record (257 out of a maximum of 255)");
  EXPECT_EQ(MessageOf([&] { s.cells.InsertAndCopyRows(0, 9, 65530, 1, false, s.Own()); }),
            "Too many entries for this kind of record (65539 out of a maximum of 65535)");
  EXPECT_EQ(MessageOf([&] { s.cells.InsertAndCopyRows(0, 70000, 5, 1, false, s.Own()); }), "Invalid Row (70000)");
  EXPECT_EQ(MessageOf([&] { s.cells.DeleteCols(256, 1, s.Own()); }), "Invalid Column (256)");
  // None of the refused calls changed a cell, because each check ran before any row or column
  // moved.
  EXPECT_EQ(CellsOf(s), before);

  // A break on the last row cannot move down, so inserting a row above it is refused and the break
  // list stays as it was.
  s.hBreaks.AddBreak(65535);
  EXPECT_EQ(MessageOf([&] { s.hBreaks.InsertRowsOrCols(0, 1); }),
            "Too many entries for this kind of record (65536 out of a maximum of 65535)");
  EXPECT_EQ(BreaksOf(s.hBreaks), (std::vector<int>{4, 8, 65535}));
}

// The breaks are added out of order but read back sorted. Four rows (two copies of rows 5-6)
// inserted at index 10 leave the break at 3 alone and move 12 to 16.
TEST(CellStoreRowsCols, TwoCopiesOfRowsFiveAndSixMoveALaterBreak) {
  TestSheet s;
  s.hBreaks.AddBreak(12);
  s.hBreaks.AddBreak(3);
  InsertRows(s, 4, 5, 10, 2);
  EXPECT_EQ(BreaksOf(s.hBreaks), (std::vector<int>{3, 16}));
}

// Given another sheet's info, ArrangeInsert only rewrites references to that sheet. Three rows
// inserted at the top of Data move Data!A5 to A8, while this sheet's own A5 and its cells stay.
// The sheet name comes back quoted.
TEST(CellStoreRowsCols, OtherSheetsOnlyFollowWithTheirFormulas) {
  TestSheet s;
  s.Globals().InsertSheets(-1, 1, 1, 0, "Data");
  s.Cells().SetFormula(2, 0, "=Data!A5+A5");
  // Rows inserted in sheet 1 (Data): this sheet's cells stay, its references to Data move.
  s.cells.ArrangeInsert(0, 3, 0, 0, s.Globals().MakeSheetInfo(1, 0));
  EXPECT_EQ(CellsOf(s), (std::vector<std::string>{"A3='Data'!A8+A5"}));
  EXPECT_EQ(s.cells.Rows().Count(), 3u);
}

} // namespace
} // namespace foliant
