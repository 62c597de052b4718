// The cell store: the record each value becomes, the ROW records and DIMENSIONS kept with
// the cells, the end of the sheet trimmed, formats, formulas and rich texts, the errors of
// bad positions and values, the blocks of 32 rows, and a read back through the loader.

#include "tests/xlsAdapter/CellStoreTestSupport.h"
#include "tests/xlsAdapter/RecordTestSupport.h"
#include "platform/base/HugePageSlab.h"
#include "xlsAdapter/cells/DimensionsRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace foliant {
namespace {

using xlstest::MessageOf;
using xlstest::TestSheet;

// An integer in column D becomes an RK cell. Its ROW record spans columns 0 up to 4, one past D,
// with the default height 255. DIMENSIONS covers rows 0 up to 1 and columns 0 up to 4, where both
// upper ends are exclusive.
TEST(CellStore, NumberAtColumnThreeMakesRkCellRowRecordAndDimensions) {
  TestSheet s;
  s.Set(0, 3, TXlsValue::Integer(42));
  ASSERT_NE(dynamic_cast<TRKRecord*>(s.Cells().Cell(0, 3)), nullptr);
  const TRowRecord& row = s.cells.Rows().GetRecord(0);
  EXPECT_EQ(row.FirstColumn(), 0);
  EXPECT_EQ(row.LastColumnPlus1(), 4);
  EXPECT_EQ(row.Height(), 255);
  EXPECT_EQ(row.Options(), 0x0100);
  EXPECT_EQ(s.cells.Dimensions(), (TSheetDimensions{0, 1, 0, 4}));

  // The save writes DIMENSIONS first, then the ROW record, then the cell, and the DIMENSIONS
  // payload carries the same bounds. The value reads back as a Double.
  const auto records = xlstest::SavedRecords([&](TXlsByteSink& sink) { s.cells.SaveToStream(sink); });
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].first, kDimensionsRecordId);
  EXPECT_EQ(records[0].second, xlstest::Words({0, 0, 1, 0, 0, 4, 0}));
  EXPECT_EQ(records[1].first, kRowRecordId);
  EXPECT_EQ(records[2].first, kRKRecordId);
  EXPECT_EQ(s.Value(0, 3), TXlsValue::Double(42));
}

TEST(CellStore, EachValueKindBecomesItsRecord) {
  struct Case {
    const char* name;
    TXlsValue value;
    std::uint16_t recordId;
    TXlsValue readBack;
  };
  // -7, 0.1 and the date serial 45000.5 have an RK word. A third and 123456789012 have none and
  // become NUMBER records. Booleans go to BOOLERR and texts to LABELSST. Every new cell takes the
  // default format 15, and numbers read back as Double whatever kind they were set as.
  const Case cases[] = {
      {"whole number", TXlsValue::Integer(-7), kRKRecordId, TXlsValue::Double(-7)},
      {"one tenth (100 x 0.1 is whole)", TXlsValue::Double(0.1), kRKRecordId, TXlsValue::Double(0.1)},
      {"one third", TXlsValue::Double(1.0 / 3), kNumberRecordId, TXlsValue::Double(1.0 / 3)},
      {"large integer", TXlsValue::Integer(123456789012), kNumberRecordId, TXlsValue::Double(123456789012.0)},
      {"date", TXlsValue::Date(45000.5), kRKRecordId, TXlsValue::Double(45000.5)},
      {"boolean", TXlsValue::Boolean(true), kBoolErrRecordId, TXlsValue::Boolean(true)},
      {"text", TXlsValue::Text("Gr\xC3\xBC\xC3\x9F" "e"), kLabelSstRecordId, TXlsValue::Text("Gr\xC3\xBC\xC3\x9F" "e")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSheet s;
    s.Set(4, 2, c.value);
    const TCellRecord* cell = s.Cells().Cell(4, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Id(), c.recordId);
    EXPECT_EQ(cell->GetXF(), 15);
    EXPECT_EQ(s.Value(4, 2), c.readBack);
  }
}

// Clearing the only cell of row 6 drops its ROW record and ends DIMENSIONS at row 6, exclusive, so
// the empty end of the sheet is trimmed.
TEST(CellStore, EmptyValuesRemoveCellsAndTheEmptyEndOfTheSheet) {
  TestSheet s;
  s.Set(5, 1, TXlsValue::Text("kept"));
  s.Set(6, 1, TXlsValue::Integer(5));
  s.Set(6, 1, {});
  EXPECT_EQ(s.Cells().Cell(6, 1), nullptr);
  EXPECT_FALSE(s.cells.Rows().HasRecord(6));
  EXPECT_EQ(s.cells.Dimensions().LastRowPlus1, 6u);

  // Clearing the last remaining cell removes every ROW record, so both counts fall to 0.
  s.Set(5, 1, TXlsValue::Text(""));  // an empty text is an empty value
  EXPECT_EQ(s.Cells().Cell(5, 1), nullptr);
  EXPECT_EQ(s.cells.Rows().Count(), 0u);
  EXPECT_EQ(s.Cells().Count(), 0u);

  // Clearing a position that never held a cell must not create a ROW record for it.
  s.Set(9, 0, {});  // nothing to remove: nothing is left behind either
  EXPECT_EQ(s.cells.Rows().Count(), 0u);
}

// The text cells a workbook makes live in its own arena: rewriting them reuses their room,
// and deleting them gives it back.
TEST(CellStore, TextCellsLiveInTheWorkbooksArenaAndRewritesReuseTheirRoom) {
  // Twenty thousand text cells give one live arena block each. Three passes of rewrites keep that
  // count and may map at most one more slab, so freed blocks are reused instead of new memory
  // being mapped on each pass. Clearing every cell brings the live count back to 0.
  TestSheet s;
  const TCellArena& arena = s.Globals().CellArena();
  constexpr int kRows = 20'000;
  for (int r = 0; r < kRows; ++r)
    s.Set(r, 0, TXlsValue::Text("name " + std::to_string(r)));
  EXPECT_EQ(arena.LiveBlocks(), std::size_t{kRows});
  const std::size_t filled = arena.MappedBytes();
  for (int pass = 0; pass < 3; ++pass)
    for (int r = 0; r < kRows; ++r)
      s.Set(r, 0, TXlsValue::Text("renamed " + std::to_string(pass)));
  EXPECT_EQ(arena.LiveBlocks(), std::size_t{kRows});
  EXPECT_LE(arena.MappedBytes(), filled + kHugePageSlabBytes);
  EXPECT_EQ(s.Value(kRows - 1, 0), TXlsValue::Text("renamed 2"));
  for (int r = 0; r < kRows; ++r)
    s.Set(r, 0, TXlsValue());
  EXPECT_EQ(arena.LiveBlocks(), 0u);
}

// An empty value with format 20, not the default 15, keeps a BLANK record to hold that format.
TEST(CellStore, EmptyValueWithAnotherFormatLeavesABlank) {
  TestSheet s;
  s.Set(0, 0, {}, 20);
  const TCellRecord* blank = s.Cells().Cell(0, 0);
  ASSERT_NE(dynamic_cast<const TBlankRecord*>(blank), nullptr);
  EXPECT_EQ(blank->GetXF(), 20);
  // Its format is kept for a value set without one, and a blank with the default format goes.
  s.Set(0, 0, TXlsValue::Integer(1));
  EXPECT_EQ(s.Cells().GetValue(0, 0).XF, 20);
  s.Set(0, 0, {}, 15);
  EXPECT_EQ(s.Cells().Cell(0, 0), nullptr);
}

// Removing the cell in column H shrinks the ROW record to column D only, so the span runs from 3
// up to 4.
TEST(CellStore, RowWithOtherCellsKeepsItsRowRecordColumnsInStep) {
  TestSheet s;
  s.Set(2, 3, TXlsValue::Integer(1));
  s.Set(2, 7, TXlsValue::Integer(2));
  s.Set(3, 0, TXlsValue::Integer(3));
  s.Set(2, 7, {});
  const TRowRecord& row = s.cells.Rows().GetRecord(2);
  EXPECT_EQ(row.FirstColumn(), 3);
  EXPECT_EQ(row.LastColumnPlus1(), 4);
  // A row with a height of its own keeps its ROW record when its last cell goes.
  s.layout.SetRowHeight(2, 400);
  s.Set(2, 3, {});
  ASSERT_TRUE(s.cells.Rows().HasRecord(2));
  EXPECT_EQ(s.cells.Rows().GetRecord(2).LastColumnPlus1(), 0);
}

// Each refused call leaves B2 holding 5 and the ROW records as they were. Rows and columns are
// checked against 0-65535 and 0-255, XF against 0-65535, and infinity and an unclosed formula are
// refused.
TEST(CellStore, BadPositionsAndValuesChangeNothing) {
  TestSheet s;
  s.Set(1, 1, TXlsValue::Integer(5));
  EXPECT_EQ(MessageOf([&] { s.Set(70000, 0, TXlsValue::Integer(1)); }), "Invalid Row (70000)");
  EXPECT_EQ(MessageOf([&] { s.Set(-1, 0, TXlsValue::Integer(1)); }), "Invalid Row (-1)");
  EXPECT_EQ(MessageOf([&] { s.Set(0, 256, TXlsValue::Integer(1)); }), "Invalid Column (256)");
  EXPECT_EQ(MessageOf([&] { s.Set(1, 1, TXlsValue::Double(std::numeric_limits<double>::infinity())); }),
            "Invalid cell value: \"INF\"");
  EXPECT_EQ(MessageOf([&] { s.Set(1, 1, TXlsValue::Integer(6), 70000); }),
            "The index \"70000\" of the property \"XF\" is not in the range 0-65535");
  EXPECT_EQ(MessageOf([&] { s.Cells().SetFormula(1, 1, "=SUM(A1"); }), "Unexpected end of formula: \"=SUM(A1\"");
  EXPECT_EQ(s.Value(1, 1), TXlsValue::Double(5));
  EXPECT_EQ(s.cells.Rows().Count(), 2u);
  // The last row and column of the sheet are fine.
  s.Set(65535, 255, TXlsValue::Integer(9));
  EXPECT_EQ(s.cells.Dimensions(), (TSheetDimensions{1, 65536, 0, 256}));
}

// At (2, 4) the row format 30 wins over the column format 40. Row 3 has no format, so column 4
// supplies 40. Column 5 has neither, so the cell takes the default 15.
TEST(CellStore, NewCellsTakeTheRowFormatThenTheColumnFormat) {
  TestSheet s;
  s.layout.SetColXF(4, 40);
  s.layout.SetRowXF(2, 30);
  s.Set(2, 4, TXlsValue::Integer(1));
  s.Set(3, 4, TXlsValue::Integer(1));
  s.Set(3, 5, TXlsValue::Integer(1));
  EXPECT_EQ(s.Cells().GetValue(2, 4).XF, 30);
  EXPECT_EQ(s.Cells().GetValue(3, 4).XF, 40);
  EXPECT_EQ(s.Cells().GetValue(3, 5).XF, 15);
  // An empty value with the column's format is no cell there.
  s.Set(3, 4, {});
  EXPECT_EQ(s.Cells().Cell(3, 4), nullptr);
  // Setting a format on a missing cell makes a blank only for a format other than the default.
  s.Cells().SetXF(7, 4, 40);
  EXPECT_EQ(s.Cells().Cell(7, 4), nullptr);
  s.Cells().SetXF(7, 4, 41);
  EXPECT_EQ(s.Cells().GetValue(7, 4).XF, 41);
}

TEST(CellStore, DatesOfA1904WorkbookAreStored1462DaysEarlier) {
  TestSheet s;
  // With the last argument true, a Date of 45000 is stored as 45000 - 1462 = 43538. A plain Double
  // keeps its value.
  s.Cells().SetValue(0, 0, {TXlsValue::Date(45000), -1, false}, true);
  s.Cells().SetValue(0, 1, {TXlsValue::Double(45000), -1, false}, true);
  EXPECT_EQ(s.Value(0, 0), TXlsValue::Double(43538));
  EXPECT_EQ(s.Value(0, 1), TXlsValue::Double(45000));
}

// The cell already has format 22, and setting a formula on it keeps that format. It stores 10 as
// the cached result, which GetValue returns without evaluating the formula.
TEST(CellStore, FormulasKeepTheCellFormatAndTheirCachedResult) {
  TestSheet s;
  s.Set(0, 0, TXlsValue::Integer(5));
  s.Set(0, 1, TXlsValue::Integer(0), 22);
  s.Cells().SetFormula(0, 1, "=A1*2", TXlsValue::Double(10));
  const TXlsCellValue value = s.Cells().GetValue(0, 1);
  EXPECT_TRUE(value.IsFormula);
  EXPECT_EQ(value.XF, 22);
  EXPECT_EQ(value.Value, TXlsValue::Double(10));
  EXPECT_EQ(s.Cells().GetFormula(0, 1), "=A1*2");
  EXPECT_EQ(s.Cells().GetFormula(0, 0), "");
  EXPECT_EQ(s.Cells().GetFormula(3, 3), "");
  // The sheet reference is read back quoted. Deleting the only cell of row 1 leaves just row 0's
  // ROW record.
  s.Cells().SetFormula(1, 0, "=Sheet1!A1+1");
  EXPECT_EQ(s.Cells().GetFormula(1, 0), "='Sheet1'!A1+1");
  s.Cells().DeleteCell(1, 0);
  EXPECT_EQ(s.cells.Rows().Count(), 1u);
}

// The runs are given out of order of their first numbers only in what they cover; they are stored
// and read back as the same list of pairs.
TEST(CellStore, RichTextsKeepTheirRuns) {
  TestSheet s;
  const std::vector<TRichRun> runs = {{0, 5}, {3, 6}};
  s.Cells().SetValue(0, 0, {TXlsValue::Text("abcdef"), -1, false}, false, runs);
  std::vector<TRichRun> read;
  EXPECT_EQ(s.Cells().GetValue(0, 0, read).Value, TXlsValue::Text("abcdef"));
  EXPECT_EQ(read, runs);
}

// Array and table questions on positions that hold no array or table formula are refused. Row 5
// has no cells, value cell A1 has no shared formula, and B1's ordinary formula is reported as not
// supported. FindSheet matches "sheet1" to index 0 and sets index to -1 when no sheet matches.
TEST(CellStore, ArrayAndTableQuestionsOfTheFormulaEngine) {
  TestSheet s;
  s.Set(0, 0, TXlsValue::Integer(1));
  s.Cells().SetFormula(0, 1, "=A1");
  EXPECT_EQ(MessageOf([&] { (void)s.Cells().GetArrayFormulaData(5, 0); }), "Invalid Row (5)");
  EXPECT_EQ(MessageOf([&] { (void)s.Cells().GetTableFormulaData(0, 0); }), "Can't find Shared Formula");
  EXPECT_EQ(MessageOf([&] { (void)s.Cells().GetArrayFormulaData(0, 1); }),
            FormatXlsMessage(TXlsMessage::FormulaAtCellNotSupported, {1, 2, 1}));
  std::int32_t index = -1;
  EXPECT_TRUE(s.Cells().FindSheet(u"sheet1", index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(s.Cells().FindSheet(u"Other", index));
  EXPECT_EQ(index, -1);
}

// Runs of the same record kind collapse to one letter, so "DRCRCRCRC" means DIMENSIONS followed by
// four blocks, each made of ROW records and then their cells.
TEST(CellStore, HundredRowsAreWrittenInBlocksOfThirtyTwo) {
  TestSheet s;
  for (int row = 0; row < 100; ++row) {
    s.Set(row, 0, TXlsValue::Text("row " + std::to_string(row)));
  }
  TMemoryByteSink sink;
  s.cells.SaveToStream(sink);
  EXPECT_EQ(static_cast<std::int64_t>(sink.Bytes().size()), s.cells.TotalSize());
  const auto records = xlstest::SplitRecords(sink.Bytes());
  std::string shape;
  for (const auto& [id, data] : records) {
    const char kind = id == kDimensionsRecordId ? 'D' : id == kRowRecordId ? 'R' : 'C';
    if (shape.empty() || shape.back() != kind) {
      shape += kind;
    }
  }
  EXPECT_EQ(shape, "DRCRCRCRC");
  std::vector<int> rowsPerBlock;
  // Starting after DIMENSIONS, the loop counts one run of ROW records and skips the cells behind
  // it, giving one entry per block. The entries add up as 32 + 32 + 32 + 4 = 100 rows.
  for (std::size_t i = 1; i < records.size();) {
    int rows = 0;
    for (; i < records.size() && records[i].first == kRowRecordId; ++i) {
      ++rows;
    }
    for (; i < records.size() && records[i].first != kRowRecordId; ++i) {
    }
    rowsPerBlock.push_back(rows);
  }
  EXPECT_EQ(rowsPerBlock, (std::vector<int>{32, 32, 32, 4}));
}

TEST(CellStore, RangeSaveWritesTheRowsAndColumnsInside) {
  TestSheet s;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      s.Set(row, column, TXlsValue::Integer(row * 10 + column));
    }
  }
  // The range is given as left, top, right, bottom, so it covers columns 1-2 of rows 1-2. Each
  // saved ROW record is clipped to start at 1 and end before 3, and the two adjacent numbers in
  // each row are written as one MULRK.
  const TXlsCellRange range{1, 1, 2, 2};
  TMemoryByteSink sink;
  s.cells.SaveRangeToStream(sink, range);
  EXPECT_EQ(static_cast<std::int64_t>(sink.Bytes().size()), s.cells.TotalRangeSize(range));
  const auto records = xlstest::SplitRecords(sink.Bytes());
  // DIMENSIONS, then rows 1 and 2 (clipped to columns 1-2) with a MULRK of two cells each.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[1].first, kRowRecordId);
  EXPECT_EQ(GetWord(records[1].second, 2), 1);
  EXPECT_EQ(GetWord(records[1].second, 4), 3);
  EXPECT_EQ(records[3].first, kMulRKRecordId);
}

TEST(CellStore, StoresReadBackWhatTheyWrote) {
  TestSheet s;
  s.Set(0, 0, TXlsValue::Text("name"));
  s.Set(0, 1, TXlsValue::Text("size"), 21);
  s.Set(1, 0, TXlsValue::Text("a.txt"));
  s.Set(1, 1, TXlsValue::Integer(1024));
  s.Set(1, 2, TXlsValue::Integer(2048));
  s.Set(1, 3, {}, 30);
  s.Set(1, 4, {}, 31);
  s.Set(2, 1, TXlsValue::Double(1.0 / 3));
  s.Cells().SetFormula(3, 1, "=SUM(B2:B3)", TXlsValue::Double(1024.5));
  s.layout.SetRowHeight(1, 500);
  s.layout.SetColWidth(0, 6000);
  s.ranges.MergeCells(5, 0, 6, 2);
  s.hBreaks.AddBreak(4);
  s.vBreaks.AddBreak(2);
  s.cells.FixRows();

  TSST sst;  // saved first: the text cells write the indexes the save gives
  xlstest::ReloadStrings(s.Globals().SST(), sst);
  TMemoryByteSink sink;
  s.SaveStores(sink);
  TMemoryByteSource source(sink.Bytes());
  TRecordHeader header;
  ReadRecordHeader(source, header);
  TColInfoList colInfo;
  TCells cells(s.Globals(), colInfo);
  TRangeList ranges;
  THPageBreakList hBreaks;
  TVPageBreakList vBreaks;
  std::vector<std::unique_ptr<TBaseRecord>> other;
  xlstest::LoadSheetStores(source, header, sst, cells, colInfo, ranges, hBreaks, vBreaks, other);

  // Every record the save wrote was taken by one of the stores, so none is left over in other.
  EXPECT_TRUE(other.empty());
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) {
      EXPECT_EQ(cells.CellList().GetValue(row, column), s.Cells().GetValue(row, column)) << row << "," << column;
    }
  }
  EXPECT_EQ(cells.CellList().GetFormula(3, 1), "=SUM(B2:B3)");
  EXPECT_EQ(cells.Rows().GetRowHeight(1), 500);
  EXPECT_EQ(colInfo.Find(0)->Width, 6000);
  // MergeCells takes row, column, row, column, while the range reads left, top, right, bottom.
  // Rows 5-6 and columns 0-2 therefore read back as {0, 5, 2, 6}.
  EXPECT_EQ(ranges.MergedRange(0), (TXlsCellRange{0, 5, 2, 6}));
  EXPECT_TRUE(hBreaks.HasBreak(4));
  EXPECT_TRUE(vBreaks.HasBreak(2));
  EXPECT_EQ(cells.Dimensions(), s.cells.Dimensions());
}

TEST(CellStore, SharedFormulasAreExpandedForEachCell) {
  // Two FORMULA cells (rows 1 and 2 of column A) pointing at a SHRFMLA of "=A(row-1)+1".
  TRecordData stream;
  const auto formula = [&](std::uint16_t row) {
    TRecordData data = xlstest::Words({row, 0, 15, 0, 0, 0, 0, 0x0008, 0, 0, 5});
    data.insert(data.end(), {0x01, 1, 0, 0, 0});  // ptgExp at the anchor (1, 0)
    xlstest::AppendRecord(stream, kFormulaRecordId, data);
  };
  formula(1);
  TRecordData shared = xlstest::Words({1, 2, 0});  // rows 1-2, columns 0-0
  shared.insert(shared.end(), {0, 2});              // reserved, use count
  AppendWord(shared, 9);
  // ptgRefN one row up in the same column, ptgInt 1, ptgAdd
  shared.insert(shared.end(), {0x2C, 0xFF, 0xFF, 0x00, 0xC0, 0x1E, 1, 0, 0x03});
  xlstest::AppendRecord(stream, kShrFmlaRecordId, shared);
  formula(2);

  TestSheet s;
  TMemoryByteSource source(stream);
  TRecordHeader header;
  ReadRecordHeader(source, header);
  std::vector<std::unique_ptr<TBaseRecord>> other;
  xlstest::LoadSheetStores(source, header, s.Globals().SST(), s.cells, s.colInfo, s.ranges, s.hBreaks, s.vBreaks,
                           other);
  // The one shared token list is expanded relative to each cell, so row 1 reads "=A1+1" and row 2
  // reads "=A2+1". This holds even though the second FORMULA comes after the SHRFMLA and the first
  // comes before it.
  EXPECT_EQ(s.Cells().GetFormula(1, 0), "=A1+1");
  EXPECT_EQ(s.Cells().GetFormula(2, 0), "=A2+1");
  EXPECT_TRUE(s.cells.Rows().HasRecord(2));  // rows with cells get their ROW records
}

} // namespace
} // namespace foliant
