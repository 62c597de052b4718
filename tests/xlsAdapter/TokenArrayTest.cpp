// References in stored formulas under inserted and deleted rows and columns, cell copies,
// sheet copies and shared-formula expansion.

#include "tests/xlsAdapter/FormulaTestSupport.h"
#include "xlsAdapter/formula/TokenArray.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

using xlstest::ByteList;
using xlstest::MessageOf;

// Parameters passed to AdjustTokensForInsert, filled by position so that {4, 2} sets only RowPos
// and RowCount. Positions are zero-based, a positive count inserts and a negative count deletes,
// and the offsets move relative parts the way a copy does.
struct Change {
  std::int32_t RowPos = 0, RowCount = 0, ColPos = 0, ColCount = 0, RowOffset = 0, ColOffset = 0;
};

// One table row: the formula text, the change applied on sheet 0, and the text that Decode must
// give back afterwards.
struct ShiftCase {
  std::string_view Formula;
  Change Op;
  std::string_view Expected;
};

// Each test gets a fresh FormulaWorkbook, so sheet lists changed by one test never reach another.
class XlsTokenArray : public ::testing::Test {
protected:
  // The formula of sheet 0 after a change in sheet InsSheet.
  std::string Adjusted(std::string_view formula, const Change& c, std::int32_t insSheet = 0) {
    // The formula is encoded, adjusted over its whole byte range from 0 to size, and decoded
    // again, so each expectation is also checked through Decode.
    TRecordData tokens = w.Encode(formula);
    // The second argument is 0 in every call here, and the expected results treat unqualified
    // references as living on sheet 0.
    const TSheetInfo info = w.t.globals.MakeSheetInfo(insSheet, 0);
    AdjustTokensForInsert(tokens, 0, tokens.size(), c.RowPos, c.RowCount, c.RowOffset, c.ColPos, c.ColCount,
                          c.ColOffset, info, true);
    return w.Decode(tokens);
  }

  xlstest::FormulaWorkbook w;
};

// RowPos 4 is the fifth row, so deleting two rows there removes rows 5 and 6. That is why A5 and
// A6 become #REF! and A8 becomes A6.
TEST_F(XlsTokenArray, RowsAndColumnsInsertedAndDeleted) {
  const Change insertRows{4, 2};
  const Change deleteRows{4, -2};
  // Two columns are inserted at index 1 (column B), so B1 becomes D1 and A1 stays where it is.
  const Change insertColumns{0, 0, 1, 2};
  const Change deleteColumn{0, 0, 1, -1};
  // Traces: inserting one row at 0 pushes A65536 off the sheet, so it becomes #REF!. A1:A5 loses
  // its deleted end and becomes A1:A4. A5:A6 is deleted whole and becomes #REF!. An area that runs
  // to the last row or column keeps that end, which is why A1:A65536 decodes as A:A.
  const ShiftCase cases[] = {
      // Insertion moves every reference after the position, absolute or not.
      {"=A7", insertRows, "=A9"},
      {"=A3", insertRows, "=A3"},
      {"=$A$7", insertRows, "=$A$9"},
      {"=SUM(A1:A10)", insertRows, "=SUM(A1:A12)"},
      {"=SUM(A:A)", insertRows, "=SUM(A:A)"},
      {"=A65536", Change{0, 1}, "=#REF!"},
      // Deleted cells become #REF!; later references move up; areas shrink.
      {"=A5", deleteRows, "=#REF!"},
      {"=A6", deleteRows, "=#REF!"},
      {"=A8", deleteRows, "=A6"},
      {"=SUM(A1:A10)", deleteRows, "=SUM(A1:A8)"},
      {"=SUM(A1:A5)", deleteRows, "=SUM(A1:A4)"},
      {"=SUM(A6:A10)", deleteRows, "=SUM(A5:A8)"},
      {"=SUM(A8:A10)", deleteRows, "=SUM(A6:A8)"},
      {"=SUM(A5:A6)", deleteRows, "=SUM(#REF!)"},
      {"=SUM(A:A)", deleteRows, "=SUM(A:A)"},
      {"=SUM(A1:A65536)", deleteRows, "=SUM(A:A)"},
      {"=B1", insertColumns, "=D1"},
      {"=A1", insertColumns, "=A1"},
      {"=SUM(A1:C1)", insertColumns, "=SUM(A1:E1)"},
      {"=SUM(1:1)", insertColumns, "=SUM(1:1)"},
      {"=SUM(C1:IV1)", insertColumns, "=SUM(E1:IV1)"},
      {"=C1", deleteColumn, "=B1"},
      {"=B1", deleteColumn, "=#REF!"},
      {"=IV1", Change{0, 0, 0, 1}, "=#REF!"},
      // Deleted columns shrink areas as deleted rows do.
      {"=SUM(A1:C1)", deleteColumn, "=SUM(A1:B1)"},
      {"=SUM(C20:E20)", deleteColumn, "=SUM(B20:D20)"},
      {"=SUM(B20:D20)", deleteColumn, "=SUM(B20:C20)"},
      {"=SUM(A1:B1)", deleteColumn, "=SUM(A1:A1)"},
      {"=SUM(B20:B21)", deleteColumn, "=SUM(#REF!)"},
      {"=SUM(B:D)", deleteColumn, "=SUM(B:C)"},
      {"=SUM(1:1)", deleteColumn, "=SUM(1:1)"},
      {"=SUM(C1:IV1)", deleteColumn, "=SUM(B1:IV1)"},
      {"=SUM(B1:E1)", Change{0, 0, 2, -2}, "=SUM(B1:C1)"},
      {"=SUM(C1:D1)", Change{0, 0, 2, -2}, "=SUM(#REF!)"},
      {"=SUM(C1:F1)", Change{0, 0, 2, -2}, "=SUM(C1:D1)"},
      {"=SUM($C$1:$E$1)", deleteColumn, "=SUM($B$1:$D$1)"},
  };
  for (const ShiftCase& c : cases) {
    // The formula is streamed with a failure, so the failing table row can be identified.
    EXPECT_EQ(Adjusted(c.Formula, c.Op), c.Expected) << c.Formula;
  }
  // The error form keeps the operand bytes.
  TRecordData tokens = w.Encode("=A5");
  // This is the deleteRows case for A5 again, but the raw bytes are inspected instead of the
  // decoded text.
  AdjustTokensForInsert(tokens, 0, tokens.size(), 4, -2, 0, 0, 0, 0, w.t.globals.MakeSheetInfo(0, 0), true);
  // The row word 4 is still A5's zero-based row even though that row was deleted. Only the leading
  // token byte records the error.
  EXPECT_EQ(tokens, ByteList({0x4A, 4, 0, 0, 0xC0}));
}

// Sheet -1 is passed, so the insert parameters do not apply and only RowOffset and ColOffset act,
// on the relative parts alone. For example, A$1 moved by rows 2 and columns 1 gives B$1.
TEST_F(XlsTokenArray, CopiesMoveOnlyRelativeParts) {
  const ShiftCase cases[] = {
      {"=A1", Change{0, 0, 0, 0, 2, 0}, "=A3"},
      {"=$A$1", Change{0, 0, 0, 0, 2, 0}, "=$A$1"},
      {"=A$1", Change{0, 0, 0, 0, 2, 1}, "=B$1"},
      {"=$A1", Change{0, 0, 0, 0, 2, 1}, "=$A3"},
      {"=SUM(A1:$B$2)", Change{0, 0, 0, 0, 1, 1}, "=SUM(B2:$B$2)"},
      {"=A1", Change{0, 0, 0, 0, -1, 0}, "=#REF!"},
      {"=IV1", Change{0, 0, 0, 0, 0, 1}, "=#REF!"},
  };
  for (const ShiftCase& c : cases) {
    // Moving A1 up by one row, or IV1 right by one column, leaves the sheet, so both cases end as
    // #REF!.
    EXPECT_EQ(Adjusted(c.Formula, c.Op, -1), c.Expected) << c.Formula;
  }
}

TEST_F(XlsTokenArray, ThreeDimensionalReferencesFollowTheirOwnSheet) {
  // Inserting on sheet 1 moves only the reference qualified with 'Sheet2'. The next line shows
  // that an insert on sheet 0 moves only the unqualified A5.
  EXPECT_EQ(Adjusted("='Sheet2'!A5+A5", Change{0, 1}, 1), "='Sheet2'!A6+A5");
  EXPECT_EQ(Adjusted("='Sheet2'!A5+A5", Change{0, 1}, 0), "='Sheet2'!A5+A6");
  // Both rows of A5:B6 are deleted, so the whole 3D area becomes #REF!, without any SUM around it.
  EXPECT_EQ(Adjusted("='Sheet2'!A5:B6", Change{4, -2}, 1), "=#REF!");
  EXPECT_EQ(Adjusted("=SUM('Sheet2'!C1:E1)+SUM(C1:E1)", Change{0, 0, 1, -1}, 1), "=SUM('Sheet2'!B1:D1)+SUM(C1:E1)");
  EXPECT_EQ(Adjusted("=SUM('Sheet2'!B1:B9)", Change{0, 0, 1, -1}, 1), "=SUM(#REF!)");
  // B1:C9 starts at the insert position, so both of its ends move right by two columns.
  EXPECT_EQ(Adjusted("=SUM('Sheet2'!B1:C9)", Change{0, 0, 1, 2}, 1), "=SUM('Sheet2'!D1:E9)");
}

TEST_F(XlsTokenArray, SheetCopiesRedirectReferencesToTheCopiedSheet) {
  // The tokens are encoded while Sheet1 is still sheet 0, before the sheet list grows.
  const TRecordData original = w.Encode("='Sheet1'!A1+'Sheet2'!A1");
  w.t.globals.InsertSheets(0, 4, 1, 0, "Copy");
  TRecordData tokens = original;
  AdjustTokensForSheetCopy(tokens, 0, tokens.size(), w.t.globals.MakeSheetInfo(4, 0));
  // The expected text shows that references to the formula's own sheet now name the copy, while
  // the reference to Sheet2 stays as it was.
  EXPECT_EQ(w.Decode(tokens), "='Copy'!A1+'Sheet2'!A1");
}

TEST_F(XlsTokenArray, SharedFormulasBecomeAbsoluteForTheirCell) {
  // ptgRefN: row offset 1, column offset 2; then row and column offsets of -1.
  TRecordData tokens = ByteList({0x4C, 1, 0, 2, 0xC0, 0x4C, 0xFF, 0xFF, 0xFF, 0xC0, 0x03});
  // The cell is at row 3, column 4. The first token becomes row 1+3=4 and column 2+4=6, which is
  // G5. The second token's 0xFFFF row and 0xFF column byte act as -1, giving row 2 and column 3,
  // which is D3. The trailing 0x03 passes through unchanged.
  MakeTokensAbsolute(tokens, 0, tokens.size(), 3, 4);
  // The column offset is added in its low byte: the flags above it stay clean.
  EXPECT_EQ(tokens, ByteList({0x44, 4, 0, 6, 0xC0, 0x44, 2, 0, 3, 0xC0, 0x03}));
  EXPECT_EQ(w.Decode(tokens), "=G5+D3");
}

TEST_F(XlsTokenArray, UnsupportedTokensRaiseAndLeaveTheArrayAlone) {
  TRecordData tokens = w.Encode("=A5");
  // A seven-byte token with id 0x26 is appended after the A5 reference.
  tokens.insert(tokens.end(), {0x26, 0, 0, 0, 0, 0, 0});
  const TRecordData before = tokens;
  try {
    AdjustTokensForInsert(tokens, 0, tokens.size(), 0, 1, 0, 0, 0, 0, w.t.globals.MakeSheetInfo(0, 0), true);
    FAIL() << "expected ETokenException";
  } catch (const ETokenException& e) {
    EXPECT_EQ(e.Token(), 0x26);
    EXPECT_STREQ(e.what(), "Error reading formula, Token Id: 0x26 is not supported");
  }
  // The A5 reference ahead of the bad token has not moved either, so nothing is written when any
  // token in the range fails.
  EXPECT_EQ(tokens, before);
  // The id is followed by only two operand bytes, so reading stops early and a different message
  // is raised.
  TRecordData cut = ByteList({0x44, 0, 0});
  EXPECT_EQ(MessageOf([&] { AdjustTokensForInsert(cut, 0, cut.size(), 0, 1, 0, 0, 0, 0, NoSheetInfo(), true); }),
            "Error reading record");
  // A cell pointer has no error form.
  TRecordData pointer = ByteList({0x01, 0xFF, 0xFF, 0, 0});
  TSheetInfo same;
  same.InsSheet = same.FormulaSheet = 0;
  // Row 0xFFFF is the highest value a 16-bit row word holds, so inserting a row pushes this
  // pointer past it. With no error form to fall back on, the call throws instead.
  EXPECT_THROW(AdjustTokensForInsert(pointer, 0, 5, 0, 1, 0, 0, 0, 0, same, true), ETokenException);
  pointer = ByteList({0x01, 4, 0, 1, 0});
  // Inserting two rows at 0 moves row 4 to row 6, and the column bytes 1, 0 are left as they were.
  AdjustTokensForInsert(pointer, 0, 5, 0, 2, 0, 0, 0, 0, same, true);
  EXPECT_EQ(pointer, ByteList({0x01, 6, 0, 1, 0}));
}

} // namespace
} // namespace foliant
