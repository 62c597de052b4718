// The option records' accessors and their save-time corrections.

#include "tests/xlsAdapter/RecordTestSupport.h"
#include "xlsAdapter/records/DrawingCompanionRecords.h"
#include "xlsAdapter/records/PrintRecords.h"
#include "xlsAdapter/records/SheetListRecords.h"
#include "xlsAdapter/records/WindowRecords.h"
#include "xlsAdapter/records/WorkbookOptionRecords.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

using xlstest::Saved;
using xlstest::Words;

// Each pair is a numerator and denominator, read as a whole-number percent: 3/2 gives 150, 1/3
// gives 33, and 1/8 gives 12 (12.5 is cut down, not rounded). A zero denominator, as in 5/0, reads
// as 100.
TEST(XlsOptionRecords, Zoom) {
  const std::pair<std::pair<std::uint16_t, std::uint16_t>, int> reads[] = {{{3, 2}, 150}, {{1, 3}, 33}, {{5, 0}, 100}, {{1, 8}, 12}};
  for (const auto& [fraction, zoom] : reads) {
    EXPECT_EQ(TSCLRecord(kSclRecordId, Words({fraction.first, fraction.second})).Zoom(), zoom);
  }
  // Create stores the percent over 100 and clamps it to 10–400, so 9 is saved as 10/100 and 401 as
  // 400/100.
  EXPECT_EQ(TSCLRecord::Create(9)->Data(), Words({10, 100}));
  EXPECT_EQ(TSCLRecord::Create(401)->Data(), Words({400, 100}));
}

// The options word at offset 10 is 0x0204. While bit 0x0004 is set, the printer fields read as
// defaults: paper 0, scale, resolutions 100 and one copy. The stored paper size of 9 shows again
// once SetCopies clears that bit, leaving 0x0200.
TEST(XlsOptionRecords, SetupWithoutPrinterSettings) {
  TRecordData data(34, 0);
  SetWord(data, 0, 9);
  SetWord(data, 10, 0x0204);
  TSetupRecord setup(kSetupRecordId, data);
  EXPECT_EQ(setup.PaperSize(), 0);
  EXPECT_EQ(setup.Scale(), 100);
  EXPECT_EQ(setup.HorizontalResolution(), 100);
  EXPECT_EQ(setup.VerticalResolution(), 100);
  EXPECT_EQ(setup.Copies(), 1);
  setup.SetCopies(2);
  EXPECT_EQ(setup.Options(), 0x0200);
  EXPECT_EQ(setup.Copies(), 2);
  EXPECT_EQ(setup.PaperSize(), 9);
  // The setter drops bit 0x0100, so 0x1FF is stored as 0x00FF.
  setup.SetOptions(0x1FF);
  EXPECT_EQ(setup.Options(), 0x00FF);
}

// Words 0 and 2 hold the row and column gutters, and words 4 and 6 hold the level plus one. Row
// level 3 gives 65 and 4. Column level 12 gives 113 and 8. Both fit 29 + 12 × level with the level
// capped at 7. Level 0 zeroes both words.
TEST(XlsOptionRecords, OutlineGutters) {
  auto guts = TGutsRecord::Create();
  guts->SetRowLevel(3);
  EXPECT_EQ(guts->GetWord(0), 65);
  EXPECT_EQ(guts->GetWord(4), 4);
  guts->SetColumnLevel(12);
  EXPECT_EQ(guts->GetWord(2), 113);
  EXPECT_EQ(guts->GetWord(6), 8);
  guts->SetRowLevel(0);
  EXPECT_EQ(guts->GetWord(0), 0);
  EXPECT_EQ(guts->GetWord(4), 0);
  guts->SetRecalc(true);
  EXPECT_TRUE(dynamic_cast<TGutsRecord&>(*guts->Clone()).Recalc());
}

// An all-zero WINDOW1 is saved with 1 in data words 4 and 6; the 4 accounts for the record header.
// SetActiveSheet also writes 1 into word 14.
TEST(XlsOptionRecords, SaveTimeCorrections) {
  TWindow1Record window1(kWindow1RecordId, TRecordData(18, 0));
  const TRecordData saved = Saved(window1);
  EXPECT_EQ(GetWord(saved, 4 + 4), 1);
  EXPECT_EQ(GetWord(saved, 4 + 6), 1);
  window1.SetActiveSheet(2);
  EXPECT_EQ(window1.ActiveSheet(), 2);
  EXPECT_EQ(window1.GetWord(14), 1);

  // A default column width above 255 is written as 255.
  TDefColWidthRecord width(kDefColWidthRecordId, Words({300}));
  EXPECT_EQ(GetWord(Saved(width), 4), 255);

  // A clone keeps only the low byte of the options, turning 0x06B6 into 0x00B6.
  TWindow2Record window2(kWindow2RecordId, Words({0x06B6, 0, 0, 64, 0, 0, 0, 0, 0}));
  EXPECT_EQ(dynamic_cast<TWindow2Record&>(*window2.Clone()).Options(), 0x00B6);
}

// Removing the vertical split moves the active pane to 3. With pane 0 active, adding a horizontal
// split changes it to 1.
TEST(XlsOptionRecords, ActivePaneFollowsTheSplits) {
  auto pane = TPaneRecord::Create();
  pane->SetVerticalSplit(0);
  EXPECT_EQ(pane->ActivePane(), 3);
  pane->SetActivePane(0);
  pane->SetHorizontalSplit(2);
  EXPECT_EQ(pane->ActivePane(), 1);
}

TEST(XlsOptionRecords, FlagsAndTexts) {
  // Only 1 means A1 style; 0 and 2 both read as R1C1.
  EXPECT_FALSE(TRefModeRecord(kRefModeRecordId, Words({1})).IsR1C1());
  EXPECT_TRUE(TRefModeRecord(kRefModeRecordId, Words({0})).IsR1C1());
  EXPECT_TRUE(TRefModeRecord(kRefModeRecordId, Words({2})).IsR1C1());
  EXPECT_TRUE(TBookBoolRecord(kBookBoolRecordId, Words({0})).SaveExternalLinkValues());
  EXPECT_FALSE(TBookBoolRecord(kBookBoolRecordId, Words({1})).SaveExternalLinkValues());
  EXPECT_TRUE(TPrecisionRecord(kPrecisionRecordId, Words({0})).PrecisionAsDisplayed());

  TPageHeaderRecord header(kHeaderRecordId, {});
  EXPECT_EQ(header.Text(), u"");
  header.SetText(u"&P of &N \u0416");
  EXPECT_EQ(header.Text(), u"&P of &N \u0416");
  // The text has 10 characters, one of them outside Latin-1, so they are stored two bytes each
  // after a count word and a flags byte: 2 + 1 + 20.
  EXPECT_EQ(header.DataSize(), 2 + 1 + 2 * 10);

  auto margin = TMarginRecord::Create(kLeftMarginRecordId, 0.75);
  EXPECT_EQ(margin->Margin(), 0.75);

  auto sheet = TBoundSheetRecord::Create(0x0001, u"Data");
  // Six bytes come before the name, then a length and a flags byte; the four Latin characters of
  // "Data" take one byte each.
  EXPECT_EQ(sheet->DataSize(), 6 + 2 + 4);
  sheet->SetPosition(1441);
  sheet->SetName(u"\u041B\u0438\u0441\u0442");
  EXPECT_EQ(sheet->GetName(), u"\u041B\u0438\u0441\u0442");
  EXPECT_EQ(sheet->GetPosition(), 1441u);
  EXPECT_EQ(sheet->GetOptions(), 0x0001);

  EXPECT_EQ(TTXORecord::CreateNew()->GetWord(0), 0x0212);
  // ObjectKind reads the third word of the data, here 0x0019.
  TObjRecord obj(kObjRecordId, Words({0x0015, 18, 0x0019}));
  EXPECT_EQ(obj.ObjectKind(), 0x0019);
  EXPECT_EQ(TCodeNameRecord::Create(u"ThisWorkbook")->GetName(), u"ThisWorkbook");
}

} // namespace
} // namespace foliant
