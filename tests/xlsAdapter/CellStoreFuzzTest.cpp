// Damaged sheet records: random and corrupted streams of ROW, cell, COLINFO, MERGEDCELLS,
// CONDFMT, CF and page-break records are loaded into the stores, then rows and columns are
// changed and the stores saved. Every failure must be a clean EExcelException (run under
// the sanitizers), and a save must write exactly the bytes its size announced.

#include "tests/xlsAdapter/CellStoreTestSupport.h"
#include "tests/xlsAdapter/RecordTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace foliant {
namespace {

// Holds one test sheet's stores together with the records the loader hands back as not belonging
// to any store. An attempt can then load a stream, change it and save it.
struct Stores {
  xlstest::TestSheet s;
  std::vector<std::unique_ptr<TBaseRecord>> other;

  // The first header is read here because LoadSheetStores takes the current header along with the
  // source and carries on from it. The SST passed in already holds the three strings Attempt adds.
  void Load(const TRecordData& stream) {
    TMemoryByteSource source(stream);
    TRecordHeader header;
    ReadRecordHeader(source, header);
    xlstest::LoadSheetStores(source, header, s.Globals().SST(), s.cells, s.colInfo, s.ranges, s.hBreaks, s.vBreaks,
                             other);
  }

  // Sizes and saves, checking that they agree.
  void SaveAll() {
    TMemoryByteSink sink;
    // The size is taken before saving and compared after, so a store that announces one length and
    // writes another fails the test. The written bytes are then split into records, so they must
    // also parse back.
    const std::int64_t size = s.StoresSize();
    s.SaveStores(sink);
    ASSERT_EQ(static_cast<std::int64_t>(sink.Bytes().size()), size);
    (void)xlstest::SplitRecords(sink.Bytes());
  }

  // Rows are drawn below 40 and columns below 12, keeping the changes near the loaded data (cells
  // in rows 0-29 and a merge at rows 31-33). This way the changes hit existing cells, merges and
  // breaks.
  void Exercise(std::mt19937& random) {
    const TSheetInfo own = s.Own();
    const auto row = [&] { return static_cast<std::int32_t>(random() % 40); };
    const auto column = [&] { return static_cast<std::int32_t>(random() % 12); };
    // Each case passes the same change to the cells, the ranges and the page breaks, the way a
    // worksheet would, so the stores stay in step. In case 2, row() % 5 can be 0, so a delete of
    // zero rows is also tried.
    switch (random() % 5) {
      case 0: {
        const std::int32_t first = row();
        s.cells.InsertAndCopyRows(first, first + row() % 3, row(), 1 + static_cast<std::int32_t>(random() % 3), random() % 2 == 0,
                                  own);
        s.ranges.InsertAndCopy(first, first + 1, TSheetAxis::Rows, own, 2, row());
        s.hBreaks.InsertRowsOrCols(row(), 3);
        break;
      }
      case 1: {
        const std::int32_t first = column();
        s.cells.InsertAndCopyCols(first, first + column() % 2, column(), 1, false, own);
        s.ranges.InsertAndCopy(first, first, TSheetAxis::Columns, own, 1, column());
        s.vBreaks.InsertRowsOrCols(column(), 1);
        break;
      }
      case 2:
        s.cells.DeleteRows(row(), row() % 5, own);
        s.ranges.DeleteRowsOrCols(row(), 3, TSheetAxis::Rows, own);
        s.hBreaks.DeleteRowsOrCols(row(), 3);
        break;
      case 3:
        s.cells.DeleteCols(column(), 1 + column() % 3, own);
        s.ranges.DeleteRowsOrCols(column(), 2, TSheetAxis::Columns, own);
        break;
      default:
        s.Set(row(), column(), TXlsValue::Text("x"));
        s.ranges.MergeCells(row(), column(), row(), column());
        s.layout.SetColOutlineLevel(column(), 2);
        break;
    }
    // FixRows runs after every change, so the ROW records match the moved cells before the next
    // change or the save.
    s.cells.FixRows();
  }
};

// One attempt: load, change, save. Returns 1 when the engine refused the input.
int Attempt(const TRecordData& stream, std::uint32_t seed) {
  Stores stores;
  for (const char* text : {"a", "b", "c"}) {
    (void)stores.s.Globals().SST().AddString(std::string_view(text));
  }
  // Only EExcelException counts as a refusal. Any other exception escapes and fails the test, and
  // memory errors show up under the sanitizers.
  try {
    stores.Load(stream);
    std::mt19937 random(seed);
    for (int i = 0; i < 3; ++i) {
      stores.Exercise(random);
    }
    stores.SaveAll();
    return 0;
  } catch (const EExcelException&) {
    return 1;
  }
}

TRecordData ValidSheetStream() {
  xlstest::TestSheet s;
  for (int row = 0; row < 30; ++row) {
    s.Set(row, 0, TXlsValue::Text("row " + std::to_string(row)));
    s.Set(row, 1, TXlsValue::Integer(row));
    s.Set(row, 2, TXlsValue::Integer(row + 1));
    // Empty values with the non-default formats 20 and 21 leave blank cells, so every row also
    // carries blanks next to its numbers.
    s.Set(row, 3, {}, 20);
    s.Set(row, 4, {}, 21);
    s.Cells().SetFormula(row, 5, "=B" + std::to_string(row + 1) + "*2+SUM(A1:B3)");
  }
  s.layout.SetRowHeight(3, 500);
  s.layout.SetColWidth(2, 4000);
  s.ranges.MergeCells(31, 0, 33, 2);
  s.hBreaks.AddBreak(12);
  s.vBreaks.AddBreak(3);
  TMemoryByteSink sink;
  s.SaveStores(sink);
  // A conditional format with one condition on B2:B5.
  TRecordData stream = sink.Bytes();
  xlstest::AppendRecord(stream, kCondFmtRecordId, xlstest::Words({1, 1, 1, 4, 1, 1, 1, 1, 4, 1, 1}));
  TRecordData cf = {0x02, 0x00, 9, 0, 0, 0, 0xAA, 0xBB, 0x44, 1, 0, 0x00, 0xC0, 0x1E, 0, 0, 0x0D};
  xlstest::AppendRecord(stream, kCFRecordId, cf);
  return stream;
}

TEST(XlsCellStoreFuzz, IntactStreamLoadsAndSurvivesChanges) {
  const TRecordData stream = ValidSheetStream();
  // Twenty seeds give twenty different sequences of three changes on the same intact stream. Every
  // one must load, change and save without a refusal.
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    EXPECT_EQ(Attempt(stream, seed), 0) << "seed " << seed;
  }
}

TEST(XlsCellStoreFuzz, CorruptedStreamsFailCleanly) {
  const TRecordData whole = ValidSheetStream();
  std::mt19937 random(4711);
  int refused = 0;
  for (int round = 0; round < 1500; ++round) {
    TRecordData bytes = whole;
    // Each round damages a fresh copy of the stream, so the damage never piles up from one round
    // to the next.
    xlstest::CorruptBytes(bytes, random);
    refused += Attempt(bytes, static_cast<std::uint32_t>(round));
  }
  // At least one of the 1500 damaged streams must be refused. Otherwise the corruption never
  // reached a check in the loader or the stores.
  EXPECT_GT(refused, 0);
}

TEST(XlsCellStoreFuzz, RandomRecordsFailCleanly) {
  const std::uint16_t ids[] = {kRowRecordId, kColInfoRecordId, kMergedCellsRecordId, kCondFmtRecordId, kCFRecordId,
                               kHPageBreaksRecordId, kVPageBreaksRecordId, kRKRecordId, kMulRKRecordId,
                               kMulBlankRecordId, kNumberRecordId, kBlankRecordId, kBoolErrRecordId, kLabelSstRecordId,
                               kFormulaRecordId, kShrFmlaRecordId, 0x0200, kContinueRecordId};
  std::mt19937 random(99);
  // Nothing is asserted about the outcome here: a stream may be refused or accepted. Only crashes
  // and exceptions other than EExcelException fail the test.
  for (int round = 0; round < 3000; ++round) {
    TRecordData stream;
    for (int r = 0; r < 6; ++r) {
      // Payloads run from 0 to 47 bytes. Small values below 6 give plausible rows, columns and
      // counts, while one byte in five is 0xFF and makes fields large.
      TRecordData data(random() % 48);
      for (auto& b : data) {
        b = static_cast<std::uint8_t>(random() % 5 == 0 ? 0xFF : random() % 6);
      }
      // The id is drawn independently for each record, so records come in any kind and order. Even
      // the first record can be a CONTINUE.
      xlstest::AppendRecord(stream, ids[random() % std::size(ids)], data);
    }
    (void)Attempt(stream, static_cast<std::uint32_t>(round));
  }
}

} // namespace
} // namespace foliant
