// Owning record lists: kept sizes, MULBLANK/MULRK runs of a row's cells, the shared
// formula and name lists.

#include "tests/xlsAdapter/RecordTestSupport.h"
#include "xlsAdapter/records/BaseRowColRecordList.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/records/FormulaRecordLists.h"
#include "xlsAdapter/records/RKEncoding.h"
#include "xlsAdapter/records/SheetInfo.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// Rk builds an RK cell at row 0 with format index 15 holding the given double.
std::unique_ptr<TRKRecord> Rk(std::uint16_t column, double value) {
  auto cell = TRKRecord::Create(0, column, 15);
  cell->SetValue(TXlsValue::Double(value));
  return cell;
}

// (id, data size) of every record written.
std::vector<std::pair<std::uint16_t, std::uint16_t>> Written(TCellRecordList& list, const TXlsCellRange& range) {
  // Only the cells inside the range are written. The byte count must equal TotalRangeSize(range,
  // false), and the loop then steps over 4-byte headers, listing each record's id and data size.
  TMemoryByteSink sink;
  list.SaveRangeToStream(sink, range);
  EXPECT_EQ(static_cast<std::int64_t>(sink.Bytes().size()), list.TotalRangeSize(range, false));
  std::vector<std::pair<std::uint16_t, std::uint16_t>> records;
  for (std::size_t at = 0; at < sink.Bytes().size(); at += 4 + GetWord(sink.Bytes(), at + 2)) {
    records.emplace_back(GetWord(sink.Bytes(), at), GetWord(sink.Bytes(), at + 2));
  }
  return records;
}

using Records = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

// An empty list has size 0 and writes nothing. A MULBLANK's data is row, first column, one 2-byte
// format per cell and last column, 6 + 2n bytes: 12 for the three blanks, and 10 when the range
// keeps only two of them.
TEST(XlsCellRecordList, AdjacentBlanksAndRkNumbersBecomeRuns) {
  TCellRecordList empty;
  EXPECT_EQ(empty.TotalSize(), 0);
  EXPECT_TRUE(Written(empty, kWholeSheetRange).empty());

  TCellRecordList blanks;
  for (std::uint16_t column : {2, 3, 4}) {
    blanks.Add(TBlankRecord::Create(0, column, 15));
  }
  EXPECT_EQ(Written(blanks, TXlsCellRange{0, 0, 3, 65535}), (Records{{kMulBlankRecordId, 10}}));
  EXPECT_EQ(Written(blanks, kWholeSheetRange), (Records{{kMulBlankRecordId, 12}}));

  // Blanks at columns 2 and 4 are not adjacent, so no run forms and each is written as a 6-byte
  // BLANK.
  TCellRecordList gap;
  gap.Add(TBlankRecord::Create(0, 2, 15));
  gap.Add(TBlankRecord::Create(0, 4, 15));
  EXPECT_EQ(Written(gap, kWholeSheetRange), (Records{{kBlankRecordId, 6}, {kBlankRecordId, 6}}));

  // The RK numbers at columns 3 and 4 form a MULRK of 6 + 6 per cell = 18 bytes. The 14-byte
  // NUMBER at column 5 and the blank at column 6 are each written alone.
  TCellRecordList mixed;
  mixed.Add(Rk(3, 1));
  mixed.Add(Rk(4, 2));
  auto number = TNumberRecord::Create(0, 5, 15);
  number->SetValue(TXlsValue::Double(1.0 / 3));
  mixed.Add(std::move(number));
  mixed.Add(TBlankRecord::Create(0, 6, 15));
  EXPECT_EQ(Written(mixed, kWholeSheetRange),
            (Records{{kMulRKRecordId, 18}, {kNumberRecordId, 14}, {kBlankRecordId, 6}}));
}

TEST(XlsCellRecordList, MulRkReadIsSplitAndWrittenBackAlike) {
  TRecordData data = xlstest::Words({0, 5});
  for (int i = 0; i < 3; ++i) {
    AppendWord(data, 15);
    std::uint32_t rk = 0;
    ASSERT_TRUE(EncodeRK(i + 0.5, rk));
    AppendCardinal(data, rk);
  }
  AppendWord(data, 7);
  TMulRKRecord run(kMulRKRecordId, data);
  TCellRecordList row;
  while (!run.EndReached()) {
    auto cell = run.ExtractOneRecord();
    row.Add(std::unique_ptr<TBaseRowColRecord>(cell.release()));
  }
  ASSERT_EQ(row.Count(), 3u);
  EXPECT_EQ(row.Items(2)->GetColumn(), 7);
  EXPECT_EQ(row.Items(1)->GetValue(), TXlsValue::Double(1.5));
  TMemoryByteSink sink;
  row.SaveToStream(sink);
  TRecordData expected;
  xlstest::AppendRecord(expected, kMulRKRecordId, data);
  EXPECT_EQ(sink.Bytes(), expected);
}

// TotalSize sums header and data for each record: (4+6) + (4+10) = 24, with the null entry adding
// nothing. Deleting index 1 removes the 10-byte record and leaves 4 + 6 = 10. A copy must then
// write exactly its TotalSize.
TEST(XlsRecordList, KeepsTheTotalOfItsRecords) {
  TBaseRecordList list;
  list.AddRecord(std::make_unique<TBaseRecord>(0x0862, TRecordData(10)));
  list.AddRecord(nullptr);
  list.Insert(0, std::make_unique<TBaseRecord>(0x0863, TRecordData(6)));
  EXPECT_EQ(list.TotalSize(), 14 + 10);
  list.Delete(1);
  EXPECT_EQ(list.TotalSize(), 10);
  TBaseRecordList copy;
  copy.CopyFrom(&list);
  TMemoryByteSink sink;
  copy.SaveToStream(sink);
  EXPECT_EQ(static_cast<std::int64_t>(sink.Bytes().size()), copy.TotalSize());
}

// Columns added as 9, 2, 5 are found in sorted order, so column 5 is at index 1. A miss returns
// false and sets index to the insertion point, 2 for column 6.
TEST(XlsRecordList, FindsColumnsAndSharedFormulasByBinarySearch) {
  TCellRecordList row;
  for (std::uint16_t column : {9, 2, 5}) {
    row.Add(TBlankRecord::Create(0, column, 15));
  }
  std::size_t index = 0;
  EXPECT_TRUE(row.Find(5, index));
  EXPECT_EQ(index, 1u);
  EXPECT_FALSE(row.Find(6, index));
  EXPECT_EQ(index, 2u);

  // Shared formulas are ordered by their 32-bit key: 3, 65539, 70000. So 65539 sits at index 1,
  // which a 16-bit key could not tell from 3.
  TShrFmlaRecordList shared;
  for (std::uint32_t key : {70000u, 3u, 65539u}) {
    auto record = std::make_unique<TShrFmlaRecord>(kShrFmlaRecordId, TRecordData(10));
    record->SetKey(key);
    shared.Add(std::move(record));
  }
  EXPECT_TRUE(shared.Find(65539, index));
  EXPECT_EQ(index, 1u);
  EXPECT_FALSE(shared.Find(4, index));
}

// A NAME record local to Sheet (or global for -1) with a one-letter name.
std::unique_ptr<TNameRecord> Name(char letter, std::int32_t sheet) {
  // Byte 3 is set to 1 for the one-letter name, the words at offsets 6 and 8 both hold sheet + 1
  // (0 for the global name), and the letter is at byte 15.
  TRecordData data(16, 0);
  data[3] = 1;
  SetWord(data, 6, static_cast<std::uint16_t>(sheet + 1));
  SetWord(data, 8, static_cast<std::uint16_t>(sheet + 1));
  data[15] = static_cast<std::uint8_t>(letter);
  return std::make_unique<TNameRecord>(kNameRecordId, data);
}

TEST(XlsNameRecordList, SheetCopiesAndDeletionsCarryLocalNames) {
  TNameRecordList names;
  names.Add(Name('A', 0));
  names.Add(Name('B', 1));
  names.Add(Name('G', -1));
  // Two copies of sheet 0 go in at sheet 1. Local names of sheet 1 and later shift up by two (B: 1
  // to 3), the global name is untouched, and each copy gets its own copy of sheet 0's name,
  // appended at the end.
  names.CopySheets(0, 1, 2, TSheetInfo{});
  ASSERT_EQ(names.Count(), 5u);
  EXPECT_EQ(names.Items(0)->GetNameSheet(), 0);
  EXPECT_EQ(names.Items(1)->GetNameSheet(), 3);  // moved up by two
  EXPECT_EQ(names.Items(2)->GetNameSheet(), -1);
  EXPECT_EQ(names.Items(3)->GetNameSheet(), 1);
  EXPECT_EQ(names.Items(4)->GetNameSheet(), 2);
  EXPECT_EQ(names.Items(4)->GetName(), u"A");

  // Deleting the two copied sheets drops their two names and brings B back from sheet 3 to sheet
  // 1.
  names.DeleteSheets(1, 2);
  ASSERT_EQ(names.Count(), 3u);
  EXPECT_EQ(names.Items(1)->GetNameSheet(), 1);
  EXPECT_EQ(names.Items(1)->GetName(), u"B");
}

} // namespace
} // namespace foliant
