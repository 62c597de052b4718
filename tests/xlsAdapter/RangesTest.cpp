// Merged cells, conditional formats and page breaks: records of at most 513 ranges, merges
// that never overlap, ranges under deleted rows, CONDFMT with its CF records and their
// formulas, and the limits of the page-break lists.

#include "tests/xlsAdapter/CellStoreTestSupport.h"
#include "tests/xlsAdapter/RecordTestSupport.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

using xlstest::MessageOf;

std::vector<TXlsCellRange> Merged(const TRangeList& list) {
  std::vector<TXlsCellRange> out;
  for (std::size_t k = 0; k < list.MergedCount(); ++k) {
    out.push_back(list.MergedRange(static_cast<std::int64_t>(k)));
  }
  return out;
}

// Left, top, right, bottom, as TXlsCellRange holds them.
TXlsCellRange Area(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

TEST(MergedCells, SixHundredAreasMakeTwoRecords) {
  TRangeList list;
  for (int i = 0; i < 600; ++i) {
    list.MergeCells(i * 2, 0, i * 2, 1);
  }
  const auto records = xlstest::SavedRecords([&](TXlsByteSink& sink) { list.SaveToStream(sink); });
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].first, kMergedCellsRecordId);
  EXPECT_EQ(records[0].second.size(), 4106u);
  EXPECT_EQ(GetWord(records[0].second, 0), 513);
  EXPECT_EQ(records[1].second.size(), 698u);
  EXPECT_EQ(GetWord(records[1].second, 0), 87);
  EXPECT_EQ(list.TotalSize(), 4110 + 702);
  // Read back into one entry.
  TMergedCells read;
  for (const auto& [id, data] : records) {
    read.LoadFromRecord(TCellMergingRecord(id, data));
  }
  EXPECT_EQ(read.Ranges().Count(), 600u);
  EXPECT_EQ(read.Ranges()[599], (TRangeValue{1198, 1198, 0, 1}));
  // An empty entry writes nothing and counts nothing.
  TRangeList empty;
  empty.Add(std::make_unique<TMergedCells>());
  EXPECT_EQ(empty.TotalSize(), 0);
}

TEST(MergedCells, OverlappingAreasBecomeOne) {
  TRangeList list;
  list.MergeCells(1, 1, 2, 2);  // B2:C3
  list.MergeCells(2, 1, 3, 3);  // B3:D4
  EXPECT_EQ(Merged(list), (std::vector{Area(1, 1, 3, 3)}));
  list.MergeCells(5, 5, 5, 5);        // a single cell
  list.MergeCells(65535, 0, 65536, 1);  // leaves the sheet
  list.MergeCells(8, 3, 7, 2);        // corners in any order
  EXPECT_EQ(Merged(list), (std::vector{Area(1, 1, 3, 3), Area(2, 7, 3, 8)}));

  // An area that grows over one area may reach another it passed already.
  TRangeList chain;
  chain.MergeCells(0, 0, 0, 3);  // A1:D1
  chain.MergeCells(1, 3, 2, 3);  // D2:D3
  chain.MergeCells(0, 1, 1, 2);  // B1:C2, grows to A1:D2, which overlaps D2:D3
  EXPECT_EQ(Merged(chain), (std::vector{Area(0, 0, 3, 2)}));
}

TEST(MergedCells, QueriesAndUnmerging) {
  TRangeList list;
  list.MergeCells(1, 1, 2, 2);
  auto second = std::make_unique<TMergedCells>();
  second->Ranges().Add({10, 11, 0, 0});
  list.Add(std::move(second));
  EXPECT_EQ(list.MergedCount(), 2u);
  EXPECT_EQ(list.MergedRange(1), Area(0, 10, 0, 11));
  EXPECT_EQ(list.MergedRange(2), TXlsCellRange{});
  EXPECT_EQ(list.MergedRange(-1), TXlsCellRange{});
  EXPECT_EQ(list.CellMergedBounds(2, 2), Area(1, 1, 2, 2));
  EXPECT_EQ(list.CellMergedBounds(5, 7), Area(7, 5, 7, 5));
  list.UnMergeCells(1, 1, 3, 3);  // not equal: stays
  EXPECT_EQ(list.MergedCount(), 2u);
  list.UnMergeCells(2, 2, 1, 1);
  EXPECT_EQ(Merged(list), (std::vector{Area(0, 10, 0, 11)}));
}

TEST(MergedCells, DeletedRowsRemoveShrinkOrKeepAreas) {
  TRangeList list;
  auto merged = std::make_unique<TMergedCells>();
  merged->Ranges().Add({2, 3, 0, 1});  // rows 2-3: vanishes
  merged->Ranges().Add({1, 4, 0, 1});  // rows 1-4: becomes 1-2
  merged->Ranges().Add({2, 4, 5, 5});  // rows 2-4, one column: would be one cell
  merged->Ranges().Add({6, 8, 2, 3});  // after the block: moves up
  merged->Ranges().Add({1, 2, 7, 7});  // rows 1-2, one column: would be one cell too
  list.Add(std::move(merged));
  list.DeleteRowsOrCols(2, 2, TSheetAxis::Rows, NoSheetInfo());
  EXPECT_EQ(Merged(list), (std::vector{Area(0, 1, 1, 2), Area(2, 4, 3, 6)}));
}

TEST(MergedCells, CopiedRowsCopyTheAreasInsideTheBlock) {
  TRangeList list;
  list.MergeCells(4, 0, 5, 1);  // A5:B6, inside the block
  list.MergeCells(3, 3, 4, 3);  // D4:D5, not wholly inside
  list.InsertAndCopy(4, 5, TSheetAxis::Rows, NoSheetInfo(), 2, 1);
  EXPECT_EQ(Merged(list), (std::vector{Area(0, 8, 1, 9), Area(3, 7, 3, 8), Area(0, 1, 1, 2), Area(0, 3, 1, 4)}));
  // Copies past the last row are refused.
  TRangeList edge;
  edge.MergeCells(0, 0, 1, 0);
  EXPECT_EQ(MessageOf([&] { edge.InsertAndCopy(0, 1, TSheetAxis::Rows, NoSheetInfo(), 1, 65535); }),
            "Too many entries for this kind of record (65536 out of a maximum of 65535)");
}

// ptgRefV A2 (relative row and column), ptgInt 0, ptgGT
const TRecordData kA2Positive = {0x44, 1, 0, 0x00, 0xC0, 0x1E, 0, 0, 0x0D};

// CONDFMT over rows 2-5 of one column (B) with one CF whose formula is =A2>0 (or the
// tokens given), then a record that is no CF.
TRecordData CondFmtStream(std::uint16_t after, std::uint16_t column = 1, const TRecordData& formula = kA2Positive) {
  TRecordData stream;
  TRecordData condFmt = xlstest::Words({1, 0x0001, 1, 4, column, column, 1, 1, 4, column, column});
  xlstest::AppendRecord(stream, kCondFmtRecordId, condFmt);
  TRecordData cf = {0x02, 0x00};
  AppendWord(cf, static_cast<std::uint16_t>(formula.size()));
  AppendWord(cf, 0);
  cf.insert(cf.end(), {0xAA, 0xBB, 0xCC, 0xDD});  // the format block
  cf.insert(cf.end(), formula.begin(), formula.end());
  xlstest::AppendRecord(stream, kCFRecordId, cf);
  xlstest::AppendRecord(stream, after, xlstest::Words({0}));
  return stream;
}

// The CONDFMT and its CF records at the front of Stream; Next is the id of the record after.
std::unique_ptr<TCondFmt> LoadCondFmt(const TRecordData& stream, std::uint16_t& next) {
  TMemoryByteSource source(stream);
  TRecordHeader header;
  ReadRecordHeader(source, header);
  auto record = CreateRecordFromStream(source, header);
  auto format = std::make_unique<TCondFmt>();
  format->LoadFromStream(*record, source, header);
  next = header.Id;
  return format;
}

TEST(ConditionalFormats, LoadMoveAndSaveWithTheirConditions) {
  xlstest::TestSheet sheet;
  const TRecordData stream = CondFmtStream(0x023E);
  std::uint16_t next = 0;
  auto format = LoadCondFmt(stream, next);
  EXPECT_EQ(next, 0x023E);  // the next record is left for the sheet
  ASSERT_EQ(format->Conditions().Count(), 1u);
  EXPECT_EQ(format->Conditions().Items(0)->Formula1Size(), 9);
  TRangeList list;
  TCondFmt& loaded = *format;
  list.Add(std::move(format));
  TMemoryByteSink saved;
  list.SaveToStream(saved);
  EXPECT_EQ(saved.Bytes(), TRecordData(stream.begin(), stream.end() - 6));
  EXPECT_EQ(list.MergedCount(), 0u);

  // Two copies of row 1 placed before row 2: the formula moves down; the range moves
  // too, then takes in the copies right above it, and so does the bounding range.
  list.InsertAndCopy(0, 0, TSheetAxis::Rows, sheet.Own(), 2, 1);
  EXPECT_EQ(loaded.Ranges()[0], (TRangeValue{1, 6, 1, 1}));
  const TRecordData& cf = loaded.Conditions().Items(0)->Data();
  EXPECT_EQ(GetWord(cf, cf.size() - 8), 3);  // A2 is now A4
  EXPECT_EQ(loaded.Bounds(), (TRangeValue{1, 6, 1, 1}));
  // Deleting the rows of the range removes it; the entry then writes nothing.
  list.DeleteRowsOrCols(1, 6, TSheetAxis::Rows, sheet.Own());
  EXPECT_EQ(loaded.Ranges().Count(), 0u);
  EXPECT_EQ(list.TotalSize(), 0);
}

// A condition over an area loses the deleted columns, or is #REF! when all of them went.
TEST(ConditionalFormats, DeletedColumnsShrinkTheAreasOfTheirConditions) {
  // =SUM($C$1:$E$1)>0: ptgAreaV, ptgFuncVarV SUM of one argument, ptgInt 0, ptgGT.
  const TRecordData sumOfCToE = {0x45, 0, 0, 0, 0, 2, 0, 4, 0, 0x42, 1, 4, 0, 0x1E, 0, 0, 0x0D};
  struct Case {
    std::int32_t Position, Count;
    std::uint8_t Token;
    std::uint16_t FirstColumn, LastColumn;
  };
  const Case cases[] = {
      {1, 1, 0x45, 1, 3},  // B: $B$1:$D$1
      {3, 1, 0x45, 2, 3},  // D: $C$1:$D$1
      {2, 3, 0x4B, 0, 0},  // C:E: ptgAreaErrV
  };
  xlstest::TestSheet sheet;
  for (const Case& c : cases) {
    std::uint16_t next = 0;
    auto format = LoadCondFmt(CondFmtStream(0x023E, 6, sumOfCToE), next);  // over G2:G5
    TCondFmt& loaded = *format;
    TRangeList list;
    list.Add(std::move(format));
    list.DeleteRowsOrCols(c.Position, c.Count, TSheetAxis::Columns, sheet.Own());
    EXPECT_EQ(loaded.Ranges()[0], (TRangeValue{1, 4, static_cast<std::uint16_t>(6 - c.Count),
                                               static_cast<std::uint16_t>(6 - c.Count)}));
    const TRecordData& cf = loaded.Conditions().Items(0)->Data();
    const std::size_t area = cf.size() - sumOfCToE.size();
    EXPECT_EQ(cf[area], c.Token) << c.Position;
    if (c.Token == 0x45) {
      EXPECT_EQ(std::pair(GetWord(cf, area + 5), GetWord(cf, area + 7)), std::pair(c.FirstColumn, c.LastColumn))
          << c.Position;
    }
  }
}

TEST(ConditionalFormats, DamagedRecordsAreRefused) {
  // The record after a CONDFMT must be one of its CF records.
  TRecordData stream = CondFmtStream(0x023E);
  stream[4] = 2;  // announces two CF records
  TMemoryByteSource source(stream);
  TRecordHeader header;
  ReadRecordHeader(source, header);
  auto record = CreateRecordFromStream(source, header);
  TCondFmt format;
  EXPECT_EQ(MessageOf([&] { format.LoadFromStream(*record, source, header); }), "Invalid conditional format record");

  // A range count that runs past the data; a CF whose formulas run past it.
  TBaseRecord shortCondFmt(kCondFmtRecordId, xlstest::Words({1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0}));
  TCondFmt other;
  EXPECT_EQ(MessageOf([&] { other.LoadFromStream(shortCondFmt, source, header); }), "Record with ID 0x1b0 is invalid");
  EXPECT_EQ(MessageOf([] { (void)TCFRecord(kCFRecordId, TRecordData{1, 0, 9, 0, 0, 0, 1, 2}); }),
            "Record with ID 0x1b1 is invalid");
}

TEST(PageBreaks, OnePerPositionInOrderUpToTheLimit) {
  THPageBreakList list;
  list.AddBreak(10);
  list.AddBreak(10);
  list.AddBreak(3);
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.Items(0), (TPageBreak{3, 0, 255}));
  EXPECT_TRUE(list.HasBreak(10));
  list.DeleteBreak(10);
  EXPECT_FALSE(list.HasBreak(10));
  const auto records = xlstest::SavedRecords([&](TXlsByteSink& sink) { list.SaveToStream(sink); });
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].first, kHPageBreaksRecordId);
  EXPECT_EQ(records[0].second, xlstest::Words({1, 3, 0, 255}));
  EXPECT_EQ(list.TotalSize(), 12);

  TVPageBreakList columns;
  for (std::uint16_t i = 0; i < 1026; ++i) {
    columns.AddBreak(static_cast<std::uint16_t>(i * 2));
  }
  EXPECT_EQ(MessageOf([&] { columns.AddBreak(5); }), "Too many manual Page breaks for this sheet");
  EXPECT_EQ(columns.Count(), 1026u);
  EXPECT_EQ(columns.Items(0), (TPageBreak{0, 0, 65535}));
  EXPECT_EQ(TVPageBreakList().TotalSize(), 0);
}

TEST(PageBreaks, LoadedBreaksJoinTheListAndBadCountsAreRefused) {
  THPageBreakList list;
  list.AddBreak(7);
  list.LoadFromRecord(TBaseRecord(kHPageBreaksRecordId, xlstest::Words({3, 9, 0, 100, 7, 0, 5, 2, 0, 255})));
  EXPECT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.Items(0), (TPageBreak{2, 0, 255}));
  EXPECT_EQ(list.Items(2), (TPageBreak{9, 0, 100}));
  EXPECT_EQ(MessageOf([&] { list.LoadFromRecord(TBaseRecord(kHPageBreaksRecordId, xlstest::Words({2, 1, 0, 5}))); }),
            "Record with ID 0x1b is invalid");
  EXPECT_EQ(list.Count(), 3u);
  // Deleting rows removes the breaks inside them and moves the later ones.
  list.DeleteRowsOrCols(2, 6);
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.Items(0).Position, 3);
}

} // namespace
} // namespace foliant
