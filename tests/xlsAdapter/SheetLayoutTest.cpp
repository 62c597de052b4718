// Column information and the layout accessors: COLINFO records expanded per column and
// joined again on save, widths, heights, hidden rows and columns, row and column formats,
// outline levels and the GUTS record they need.

#include "tests/xlsAdapter/CellStoreTestSupport.h"
#include "tests/xlsAdapter/RecordTestSupport.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

using xlstest::MessageOf;
using xlstest::TestSheet;

// A COLINFO record has six words: first column, last column, width, XF, options and a reserved
// zero.
TColInfoRecord ColInfo(std::uint16_t first, std::uint16_t last, std::uint16_t width, std::uint16_t xf = 15,
                       std::uint16_t options = 0) {
  return TColInfoRecord(kColInfoRecordId, xlstest::Words({first, last, width, xf, options, 0}));
}

// First and last column of every COLINFO a save writes.
std::vector<std::pair<int, int>> SavedRuns(const TColInfoList& list) {
  std::vector<std::pair<int, int>> runs;
  // A save that writes four records yields four runs.
  const auto records = xlstest::SavedRecords([&](TXlsByteSink& sink) { list.SaveToStream(sink); });
  for (const auto& [id, data] : records) {
    EXPECT_EQ(id, kColInfoRecordId);
    EXPECT_EQ(data.size(), 12u);
    runs.emplace_back(GetWord(data, 0), GetWord(data, 2));
  }
  // Each record written is a 4-byte header plus 12 bytes of data, so the size the list reports
  // must be 16 per run it writes.
  EXPECT_EQ(static_cast<std::int64_t>(16 * runs.size()), list.TotalSize());
  return runs;
}

TEST(ColumnInformation, RecordsExpandPerColumnAndJoinAgain) {
  TColInfoList list;
  // One record over columns 2..5 becomes four entries, one per column, which a save joins again
  // into a single record.
  list.LoadFromRecord(ColInfo(2, 5, 3000));
  EXPECT_EQ(list.Count(), 4u);
  EXPECT_EQ(SavedRuns(list), (std::vector<std::pair<int, int>>{{2, 5}}));
  // A different width on column 3 breaks the run into the columns before it, itself, and those
  // after.
  list.Find(3)->Width = 1000;
  EXPECT_EQ(SavedRuns(list), (std::vector<std::pair<int, int>>{{2, 2}, {3, 3}, {4, 5}}));

  TColInfoList edge;
  // Column 256 is kept: the entries run from 0 to 256, which makes 257.
  edge.LoadFromRecord(ColInfo(250, 256, 500));
  EXPECT_EQ(SavedRuns(edge), (std::vector<std::pair<int, int>>{{250, 256}}));
  // A record naming columns far past the sheet, and a later one over the same columns.
  TColInfoList wide;
  // A record over columns 0..65535 is cut to the 257 entries 0..256; the later record then
  // overwrites columns 10..12, so the save splits around them.
  wide.LoadFromRecord(ColInfo(0, 65535, 100));
  wide.LoadFromRecord(ColInfo(10, 12, 200));
  EXPECT_EQ(wide.Count(), 257u);
  EXPECT_EQ(wide.Find(11)->Width, 200);
  EXPECT_EQ(SavedRuns(wide), (std::vector<std::pair<int, int>>{{0, 9}, {10, 12}, {13, 256}}));
  // A range save keeps to its columns.
  TMemoryByteSink sink;
  // The range covers columns 5..11, which is two runs, 5..9 and 10..11: two records of 16 bytes
  // each, 32 in all.
  wide.SaveRangeToStream(sink, TXlsCellRange{5, 0, 11, 10});
  EXPECT_EQ(xlstest::SplitRecords(sink.Bytes()).size(), 2u);
  EXPECT_EQ(wide.TotalRangeSize(TXlsCellRange{5, 0, 11, 10}), 32);
  // Reserved word left out by some writers: read all the same; fewer bytes are refused.
  TColInfoList shortRecord;
  // Five words, 10 bytes, are accepted; three words, 6 bytes, make the constructor throw.
  shortRecord.LoadFromRecord(TColInfoRecord(kColInfoRecordId, xlstest::Words({1, 1, 700, 15, 0})));
  EXPECT_EQ(shortRecord.Find(1)->Width, 700);
  EXPECT_EQ(MessageOf([] { (void)TColInfoRecord(kColInfoRecordId, xlstest::Words({1, 1, 700})); }),
            "Record with ID 0x7d is invalid");
}

TEST(SheetLayout, WidthsAndHiddenColumns) {
  TestSheet s;
  // An untouched column reports the default width of 2930.
  EXPECT_EQ(s.layout.GetColWidth(0), 2930);
  // Hiding a column that has no record makes one, with the default width and option bit 1 set.
  s.layout.SetColHidden(10, true);
  ASSERT_NE(s.colInfo.Find(10), nullptr);
  EXPECT_EQ(s.colInfo.Find(10)->Width, 2930);
  EXPECT_EQ(s.colInfo.Find(10)->Options, 1);
  EXPECT_TRUE(s.layout.GetColHidden(10));
  // The second argument chooses whether a hidden column counts as width 0 or reports its stored
  // width.
  EXPECT_EQ(s.layout.GetColWidth(10, true), 0);
  EXPECT_EQ(s.layout.GetColWidth(10, false), 2930);
  s.layout.SetColHidden(10, false);
  EXPECT_FALSE(s.layout.GetColHidden(10));
  // Showing the column again clears the bit but keeps its record.
  EXPECT_NE(s.colInfo.Find(10), nullptr);
  s.layout.SetColHidden(11, false);  // nothing to show
  EXPECT_EQ(s.colInfo.Find(11), nullptr);
  // A width of 0 stored before hiding is not restored when shown again; the column comes back with
  // the default width.
  s.layout.SetColWidth(12, 0);
  s.layout.SetColHidden(12, true);
  s.layout.SetColHidden(12, false);
  EXPECT_EQ(s.layout.GetColWidth(12), 2930);  // shown with the default width
  EXPECT_EQ(MessageOf([&] { (void)s.layout.GetColWidth(256); }), "Invalid Column (256)");
}

TEST(SheetLayout, HeightsAndHiddenRows) {
  TestSheet s;
  // Rows with no record report height 255 and are auto height.
  EXPECT_EQ(s.layout.GetRowHeight(4), 255);
  EXPECT_TRUE(s.layout.GetAutoRowHeight(4));
  // Setting a height by hand clears the auto-height flag.
  s.layout.SetRowHeight(4, 600);
  EXPECT_EQ(s.layout.GetRowHeight(4), 600);
  EXPECT_FALSE(s.layout.GetAutoRowHeight(4));
  s.layout.SetRowHidden(4, true);
  EXPECT_EQ(s.layout.GetRowHeight(4, true), 0);
  EXPECT_EQ(s.layout.GetRowHeight(4, false), 600);
  s.layout.SetAutoRowHeight(4, true);
  EXPECT_TRUE(s.layout.GetAutoRowHeight(4));
  EXPECT_EQ(MessageOf([&] { s.layout.SetRowHeight(65536, 1); }), "Invalid Row (65536)");
  // GetRecord throws when the row has no record instead of making one.
  EXPECT_EQ(MessageOf([&] { (void)s.cells.Rows().GetRecord(9); }), "Missing ROW Record for row 9");
}

TEST(SheetLayout, RowAndColumnFormatsReachTheExistingCellsOnly) {
  TestSheet s;
  s.Set(0, 1, TXlsValue::Integer(1));
  s.Set(5, 1, TXlsValue::Integer(2));
  s.Set(5, 2, TXlsValue::Integer(3));
  // The column format reaches the cells already in column 1 (rows 0 and 5) but creates none, so
  // row 3 stays without a cell.
  s.layout.SetColXF(1, 20);
  EXPECT_EQ(s.layout.GetColXF(1), 20);
  // -1 means that no format is set for the column or row.
  EXPECT_EQ(s.layout.GetColXF(2), -1);
  EXPECT_EQ(s.Cells().GetValue(0, 1).XF, 20);
  EXPECT_EQ(s.Cells().GetValue(5, 1).XF, 20);
  EXPECT_EQ(s.Cells().Cell(3, 1), nullptr);
  // A row format set later overrides the column's on (5,1), so the latest call wins for a cell in
  // both.
  s.layout.SetRowXF(5, 21);
  EXPECT_EQ(s.layout.GetRowXF(5), 21);
  EXPECT_EQ(s.layout.GetRowXF(0), -1);
  EXPECT_EQ(s.Cells().GetValue(5, 1).XF, 21);
  EXPECT_EQ(s.Cells().GetValue(5, 2).XF, 21);
  // Setting a row format sets both bits of 0x0180 in the row record's options.
  EXPECT_EQ(s.cells.Rows().GetRecord(5).Options() & 0x0180, 0x0180);
  // XF indices run from 0 to 4095; 4096 is refused.
  EXPECT_EQ(MessageOf([&] { s.layout.SetRowXF(5, 4096); }),
            "The index \"4096\" of the property \"XF\" is not in the range 0-4095");
}

TEST(SheetLayout, OutlineLevelsAddGutsBeforeTheDefaultRowHeight) {
  TestSheet s;
  s.LoadTemplateSheetRecords();
  // The template's sheet has a GUTS record; take it out to see one made.
  for (std::size_t i = 0; i < s.firstList.Count(); ++i) {
    if (s.firstList.Items(i)->Id() == kGutsRecordId) {
      s.firstList.Delete(i);
      break;
    }
  }
  // The layout goes through S.Guts, so it is cleared together with the record to force a new one.
  s.guts = nullptr;
  s.layout.SetRowOutlineLevel(3, 3);
  // Only the low three bits of the level are kept: 9 is binary 1001, which leaves 1.
  s.layout.SetColOutlineLevel(2, 9);  // the low three bits
  ASSERT_NE(s.guts, nullptr);
  EXPECT_EQ(s.layout.GetRowOutlineLevel(3), 3);
  EXPECT_EQ(s.layout.GetColOutlineLevel(2), 1);
  std::size_t guts = 0;
  for (std::size_t i = 0; i < s.firstList.Count(); ++i) {
    if (s.firstList.Items(i) == s.guts) {
      guts = i;
    }
  }
  // The new GUTS is placed just before DEFROWHEIGHT.
  EXPECT_EQ(s.firstList.Items(guts + 1)->Id(), kDefRowHeightRecordId);
  // Changing a level only marks GUTS for recalculation; UpdateGuts writes the data and clears the
  // mark.
  EXPECT_TRUE(s.guts->Recalc());
  s.layout.UpdateGuts();
  EXPECT_FALSE(s.guts->Recalc());
  // The last two words are the level counts, one more than the deepest levels set: 3 + 1 = 4 for
  // rows, 1 + 1 = 2 for columns.
  EXPECT_EQ(s.guts->Data(), xlstest::Words({65, 41, 4, 2}));
}

TEST(CellStore, AutofitGivesRowsOneLineUnlessSetByHand) {
  TestSheet s;
  s.Set(0, 0, TXlsValue::Integer(1));
  s.Set(1, 0, TXlsValue::Integer(1));
  s.layout.SetRowHeight(1, 900);
  s.Set(2, 0, TXlsValue::Integer(1));
  // Row 2's height is written straight into its row record, not through the layout, so autofit
  // still treats it as automatic and changes it.
  s.cells.Rows().GetRecord(2).SetHeight(700);
  s.Cells().AutofitRows(0, 10, 1.5, true, false);
  // 255 × 1.5 = 382.5 rounds to the even 382 rather than 383.
  EXPECT_EQ(s.layout.GetRowHeight(0), 382);  // 255 x 1.5 = 382.5, to the even neighbour
  EXPECT_EQ(s.layout.GetRowHeight(1), 900);
  EXPECT_EQ(s.layout.GetRowHeight(2), 382);
  EXPECT_TRUE(s.layout.GetAutoRowHeight(0));
  // With these flags, even row 1's height set by hand goes back to 255, and the auto-height flag
  // is cleared.
  s.Cells().AutofitRows(0, 10, 1, false, true);
  EXPECT_EQ(s.layout.GetRowHeight(1), 255);
  EXPECT_FALSE(s.layout.GetAutoRowHeight(0));
}

} // namespace
} // namespace foliant
