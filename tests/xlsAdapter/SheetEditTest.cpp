// Rows and columns of a sheet inserted, copied and deleted through the workbook: the
// sheet's cells, merged areas, notes, hyperlinks, pictures and page breaks move together,
// other sheets' formulas and the defined names follow, and bad arguments change nothing.

#include "tests/xlsAdapter/WorkbookTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/formula/FormulaCells.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// Hyperlink shared by the setup and checks: it is added at column 3, row 8, so the checks can
// follow one cell through every edit.
const THyperLink kLink{THyperLinkType::Url, "site", "", "", "https://example.org/", ""};
const std::vector<std::uint8_t> kPicture = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 9, 9, 9};

// Wraps text as a cell value with XF -1 and the formula flag false, the same shape the setup uses
// for its integer.
TXlsCellValue Text(const std::string& text) { return TXlsCellValue{TXlsValue::Text(text), -1, false}; }

// The four trailing zeros leave the column part of the copy empty, so only rows are copied: rows
// First..Last are inserted Count times before Dest.
TRowsColsCopy Rows(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count) {
  return TRowsColsCopy{first, last, dest, count, 0, 0, 0, 0};
}

// Two worksheets: the first with a value, a merged area, a note, a link, a picture and a
// page break; the second with a formula on the first; a global name on the first.
struct TwoSheets {
  // Owns the workbook; First and Second point into its sheets and stay valid only as long as T
  // does.
  xlstest::TemplateWorkbook t;
  TWorkSheet* first = nullptr;
  TWorkSheet* second = nullptr;

  TwoSheets() {
    // Adds one sheet after the template's own, so Sheet(1) exists for the formula that refers to
    // Sheet1.
    t.workbook.InsertAndCopySheets(-1, 1, 1);
    first = &t.Sheet(0);
    second = &t.Sheet(1);
    first->CellList().SetValue(4, 0, TXlsCellValue{TXlsValue::Integer(5), -1, false}, false);
    // TXlsCellRange is {left column, top row, right column, bottom row}: MergeCells over rows 5..6
    // and columns 0..1 reads back as {0, 5, 1, 6}, and after two inserted rows as {0, 7, 1, 8}.
    first->Ranges().MergeCells(5, 0, 6, 1);
    first->AddComment(7, 2, xlstest::ImageBox(3, 6, 5, 10), "note");
    first->HLinks().Add(THLinkRecord::CreateNew({3, 8, 3, 8}, kLink));
    first->AddImage(kPicture, TXlsPictureType::Png, xlstest::ImageBox(6, 4, 8, 9, "logo.png"), 0);
    first->AddHPageBreak(9);
    // The only reference to the first sheet from outside it, so its row and column shifts show in
    // this text.
    second->CellList().SetFormula(0, 0, "='Sheet1'!A5+1");
    TXlsNamedRange name;
    name.Name = "Data";
    // Rows 5 and 6 in A1 form are rows 4 and 5 zero-based, which GetR1 and GetR2 report.
    name.RangeFormula = "=Sheet1!$A$5:$A$6";
    name.NameSheetIndex = -1;
    t.workbook.Globals().AddName(name, MakeNameRecordBuilder(t.workbook.Globals()));
  }

  // The template has no other name, so the one added in the constructor is item 0.
  const TNameRecord& Name() const { return *t.workbook.Globals().Names().Items(0); }
};

TEST(XlsSheetEdit, InsertedRowsMoveEverythingTheSheetHoldsAndOthersFollow) {
  TwoSheets s;
  // Row 0 copied twice at row 0 inserts two rows at the top, so every row index moves by 2: the
  // value goes from 4 to 6, the note from 7 to 9, the link from 8 to 10, the picture rows from
  // 4..9 to 6..11 and the page break from 9 to 11.
  s.t.workbook.InsertAndCopyRows(0, Rows(0, 0, 0, 2), false);
  TWorkSheet& sheet = *s.first;
  EXPECT_EQ(sheet.CellList().GetValue(6, 0).Value.AsDouble(), 5);
  EXPECT_EQ(sheet.Ranges().CellMergedBounds(8, 1), (TXlsCellRange{0, 7, 1, 8}));
  ASSERT_NE(sheet.Notes().Find(9, 2), nullptr);
  EXPECT_EQ(sheet.Notes().Find(9, 2)->GetText(), "note");
  EXPECT_EQ(sheet.HLinks().Items(0)->GetCellRange(), (TXlsCellRange{3, 10, 3, 10}));
  EXPECT_EQ(sheet.Drawing().GetAnchor(0).Row1, 6);
  EXPECT_EQ(sheet.Drawing().GetAnchor(0).Row2, 11);
  EXPECT_TRUE(sheet.HasHPageBreak(11));
  EXPECT_EQ(s.second->CellList().GetFormula(0, 0), "='Sheet1'!A7+1");
  EXPECT_EQ(s.Name().GetR1(), 6);
  EXPECT_EQ(s.Name().GetR2(), 7);

  // Deleting rows 0..1 puts everything back where it was; the formula and the name return to A5
  // and row 4.
  s.t.workbook.DeleteRowsAndCols(0, 0, 2, 0, 0);
  EXPECT_EQ(sheet.CellList().GetValue(4, 0).Value.AsDouble(), 5);
  EXPECT_NE(sheet.Notes().Find(7, 2), nullptr);
  EXPECT_EQ(sheet.HLinks().Items(0)->GetCellRange(), (TXlsCellRange{3, 8, 3, 8}));
  EXPECT_EQ(s.second->CellList().GetFormula(0, 0), "='Sheet1'!A5+1");
  EXPECT_EQ(s.Name().GetR1(), 4);

  // Deleting column 0 moves the note and the link one column left, but the formula's A5 sat in
  // that column, so its reference becomes #REF!.
  s.t.workbook.DeleteRowsAndCols(0, 0, 0, 0, 1);
  EXPECT_NE(sheet.Notes().Find(7, 1), nullptr);
  EXPECT_EQ(sheet.HLinks().Items(0)->GetCellRange(), (TXlsCellRange{2, 8, 2, 8}));
  EXPECT_EQ(s.second->CellList().GetFormula(0, 0), "=#REF!+1");
}

TEST(XlsSheetEdit, CopiedRowsBringTheirNotesLinksAndMergedAreas) {
  TwoSheets s;
  TWorkSheet& sheet = *s.first;
  // Rows 5..8 (merged area, note, link) twice before row 20.
  s.t.workbook.InsertAndCopyRows(0, Rows(5, 8, 20, 2), false);
  for (const std::int32_t offset : {15, 19}) {
    EXPECT_EQ(sheet.Ranges().CellMergedBounds(5 + offset, 0), (TXlsCellRange{0, 5 + offset, 1, 6 + offset})) << offset;
    ASSERT_NE(sheet.Notes().Find(7 + offset, 2), nullptr) << offset;
    EXPECT_EQ(sheet.Notes().Find(7 + offset, 2)->GetText(), "note");
  }
  // One link and one merged area from the original, plus one of each per copy.
  EXPECT_EQ(sheet.HLinks().Count(), 3u);
  EXPECT_EQ(sheet.Ranges().MergedCount(), 3u);
  EXPECT_NE(sheet.Notes().Find(7, 2), nullptr) << "the original stays";
}

TEST(XlsSheetEdit, PageBreaksMoveByTheCopiedRows) {
  xlstest::TemplateWorkbook t;
  t.Sheet().AddHPageBreak(12);
  // Rows 4..5 twice insert four rows at 10, so the break at 12, below the insertion point, moves
  // to 16.
  t.workbook.InsertAndCopyRows(0, Rows(4, 5, 10, 2), false);
  EXPECT_FALSE(t.Sheet().HasHPageBreak(12));
  EXPECT_TRUE(t.Sheet().HasHPageBreak(16));
}

TEST(XlsSheetEdit, FirstRowCopiedAboveItself) {
  xlstest::TemplateWorkbook t;
  t.Sheet().CellList().SetValue(0, 0, Text("top"), false);
  // Three copies of row 0 fill rows 0..2 and push the original down to row 3, so all four rows
  // hold the text.
  t.workbook.InsertAndCopyRows(0, Rows(0, 0, 0, 3), false);
  for (std::int64_t row = 0; row < 4; ++row) {
    EXPECT_EQ(t.Sheet().CellList().GetValue(row, 0).Value, TXlsValue::Text("top")) << row;
  }
}

TEST(XlsSheetEdit, BadArgumentsChangeNothing) {
  // Each entry must be refused before anything changes, so the value at (1,1) survives even the
  // copies that would have shifted row 1.
  const TRowsColsCopy invalid[] = {
      Rows(0, 1, 1, 1),                         // destination inside the block
      Rows(2, 1, 0, 1),                         // last before first
      Rows(0, 0, 0, -1),                        // negative count
      Rows(0, 9, 65530, 1),                     // copies past the last row
      Rows(-1, 0, 0, 1),                        //
      TRowsColsCopy{0, 0, 0, 0, 0, 3, 2, 1},    // column destination inside its block
      TRowsColsCopy{0, 0, 0, 0, 0, 0, 250, 7},  // columns past the last one
  };
  // One workbook serves every case, so the final check proves that no refused call left a partial
  // change.
  xlstest::TemplateWorkbook t;
  t.Sheet().CellList().SetValue(1, 1, Text("stays"), false);
  for (const TRowsColsCopy& copy : invalid) {
    try {
      t.workbook.InsertAndCopyRows(0, copy, false);
      ADD_FAILURE() << copy.FirstRow << " " << copy.LastRow << " " << copy.DestRow;
    } catch (const EExcelException& e) {
      EXPECT_EQ(std::string(e.what()), "Ivalid arguments to call InsertAndCopyRows");
    }
  }
  try {
    // The template has one sheet, so index 5 fails the sheet check, which has its own message.
    t.workbook.InsertAndCopyRows(5, Rows(0, 0, 1, 1), false);
    ADD_FAILURE();
  } catch (const EExcelException& e) {
    EXPECT_EQ(std::string(e.what()), "Sheet number \"5\" invalid. Must be between 0 and 0");
  }
  EXPECT_EQ(t.Sheet().CellList().GetValue(1, 1).Value, TXlsValue::Text("stays"));
}

TEST(XlsSheetEdit, DeletionsPastTheSheetStopAtItsEnd) {
  xlstest::TemplateWorkbook t;
  t.Sheet().CellList().SetValue(65535, 255, Text("corner"), false);
  t.Sheet().CellList().SetValue(0, 0, Text("origin"), false);
  // 100 rows from the last row and 100 columns from the last column reach past the sheet; the
  // deletion stops at the sheet's end instead of failing, so only the corner goes.
  t.workbook.DeleteRowsAndCols(0, 65535, 100, 255, 100);
  EXPECT_TRUE(t.Sheet().CellList().GetValue(65535, 255).Value.IsEmpty());
  EXPECT_EQ(t.Sheet().CellList().GetValue(0, 0).Value, TXlsValue::Text("origin"));
  // Zero rows and zero columns delete nothing.
  t.workbook.DeleteRowsAndCols(0, 0, 0, 0, 0);
  EXPECT_EQ(t.Sheet().CellList().GetValue(0, 0).Value, TXlsValue::Text("origin"));
}

} // namespace
} // namespace foliant
