// The view, page-setup and printing settings of sheets, read from and written into their
// well-known records; the autofilter.

#include "tests/xlsAdapter/WorkbookRecordsSupport.h"
#include "tests/xlsAdapter/WorkbookTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/records/WindowRecords.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

using xlstest::StreamRecord;
using xlstest::StreamRecords;
using xlstest::Words;

// Collects a list's record IDs in order, so the checks can compare record order directly.
std::vector<std::uint16_t> Ids(const TBaseRecordList& list) {
  std::vector<std::uint16_t> ids;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    ids.push_back(list.Items(i)->Id());
  }
  return ids;
}

// The workbook stream of the template with the sheet's records between BOF and EOF
// replaced by Body.
TWorkbook& LoadWithSheetBody(TWorkbook& workbook, const StreamRecords& body) {
  // FindRecord with 1 finds the second BOF, which begins the template's sheet; everything from
  // after it up to the final EOF is replaced, so the template must end in that sheet's EOF.
  StreamRecords records = xlstest::SplitStream(xlstest::WorkbookStream(XlsTemplateResource()));
  const auto sheetBof = xlstest::FindRecord(records, kBofRecordId, 1);
  records.erase(records.begin() + sheetBof + 1, records.end() - 1);
  records.insert(records.begin() + sheetBof + 1, body.begin(), body.end());
  // The result is loaded as a whole workbook stream, so the body goes through the same reader as a
  // real file.
  xlstest::LoadWorkbookStream(workbook, xlstest::JoinStream(records));
  return workbook;
}

// The size a sheet announces must be what it writes, whatever was changed.
void ExpectSizeMatches(TSheet& sheet) { EXPECT_NO_THROW((void)xlstest::SavedSheet(sheet)); }

TEST(XlsSheetView, FreezingInsertsAPaneAfterWindow2AndUnfreezingRemovesIt) {
  xlstest::TemplateWorkbook t;
  TWorkSheet& sheet = t.Sheet();
  // Freezing three rows adds PANE (0x0041) right after WINDOW2, before SELECTION.
  sheet.FreezePanes(3, 0);
  ASSERT_EQ(Ids(sheet.SecondRecords()), (std::vector<std::uint16_t>{0x023E, 0x0041, 0x001D, 0x00EF}));
  const TPaneRecord& pane = *sheet.KnownRecords().Pane;
  EXPECT_EQ(pane.VerticalSplit(), 3);
  EXPECT_EQ(pane.HorizontalSplit(), 0);
  EXPECT_EQ(pane.FirstVisibleRow(), 3);
  EXPECT_EQ(pane.FirstVisibleColumn(), 1);
  // Only rows are frozen, so the active pane is the lower-left one.
  EXPECT_EQ(pane.ActivePane(), 2) << "lower left";
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  sheet.GetFrozenPanes(rows, cols);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(cols, 0);
  ExpectSizeMatches(sheet);

  sheet.FreezePanes(0, 0);
  // Unfreezing clears both WINDOW2 flags and removes the PANE record, which leaves the list as it
  // started.
  EXPECT_FALSE(sheet.KnownRecords().Window2->Flag(TWindow2Record::kPanesFrozen));
  EXPECT_FALSE(sheet.KnownRecords().Window2->Flag(TWindow2Record::kFrozenNoSplit));
  EXPECT_EQ(sheet.KnownRecords().Pane, nullptr);
  EXPECT_EQ(Ids(sheet.SecondRecords()), (std::vector<std::uint16_t>{0x023E, 0x001D, 0x00EF}));
}

TEST(XlsSheetView, PanesFrozenOnColumnsOnlyAreTheRightPaneAndSplitsAreNotFrozen) {
  xlstest::TemplateWorkbook t;
  TWorkSheet& sheet = t.Sheet();
  sheet.FreezePanes(0, 2);
  // Frozen columns alone make the upper-right pane the active one.
  EXPECT_EQ(sheet.KnownRecords().Pane->ActivePane(), 1) << "upper right";
  // The split is in window units, not rows and columns, and it replaces the frozen panes.
  sheet.SplitWindow(1200, 800);
  std::int32_t x = 0;
  std::int32_t y = 0;
  sheet.GetSplitWindow(x, y);
  EXPECT_EQ(x, 1200);
  EXPECT_EQ(y, 800);
  // A split window reads as no frozen rows and no frozen columns, even though a PANE is present.
  sheet.GetFrozenPanes(x, y);
  EXPECT_EQ(x, 0) << "a split window is not frozen";
  EXPECT_EQ(y, 0);
}

TEST(XlsSheetView, FrozenPanesOfASheetWithoutWindow2AreThePaneSplits) {
  TWorkbook workbook;
  TWorkSheet& sheet =
      dynamic_cast<TWorkSheet&>(LoadWithSheetBody(workbook, {{0x0041, Words({2, 5, 5, 2, 0})}}).GetSheet(0));
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  sheet.GetFrozenPanes(rows, cols);
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(cols, 2);
}

TEST(XlsSheetView, ZoomIsKeptWithinItsRangeAndNeedsRoomAfterWindow2) {
  xlstest::TemplateWorkbook t;
  TWorkSheet& sheet = t.Sheet();
  EXPECT_EQ(sheet.GetZoom(), 100);
  // 5 is raised to the lower bound of 10, written as 10 over 100 into the SCL that now sits right
  // after WINDOW2.
  sheet.SetZoom(5);
  EXPECT_EQ(sheet.SecondRecords().Items(1)->Data(), Words({10, 100}));
  sheet.SetZoom(1000);
  // 1000 is cut to the upper bound of 400.
  EXPECT_EQ(sheet.GetZoom(), 400);
  ExpectSizeMatches(sheet);

  TWorkbook lonely;
  // This sheet's body is WINDOW2 alone, and setting its zoom has no effect: it stays 100.
  TSheet& windowOnly = LoadWithSheetBody(lonely, {{0x023E, Words({0x06B6, 0, 0, 64, 0, 0, 0, 0, 0})}}).GetSheet(0);
  windowOnly.SetZoom(150);
  EXPECT_EQ(windowOnly.GetZoom(), 100);
}

TEST(XlsSheetView, HeaderAndFooterTextsChangeOnlyExistingRecords) {
  xlstest::TemplateWorkbook t;
  TWorkSheet& sheet = t.Sheet();
  // The text is UTF-8 and reads back byte for byte.
  sheet.SetPageHeader("&CFolder list \xC3\xA9");
  sheet.SetPageFooter("Page &P");
  EXPECT_EQ(sheet.GetPageHeader(), "&CFolder list \xC3\xA9");
  EXPECT_EQ(sheet.GetPageFooter(), "Page &P");
  sheet.SetPageHeader(std::string(400, 'h'));
  // Text past 255 characters is dropped, and the record's size must follow the shorter text.
  EXPECT_EQ(sheet.GetPageHeader(), std::string(255, 'h')) << "a header holds 255 characters";
  ExpectSizeMatches(sheet);

  TWorkbook bare;
  TSheet& without = LoadWithSheetBody(bare, {{0x023E, Words({0x06B6, 0, 0, 64, 0, 0, 0, 0, 0})}}).GetSheet(0);
  // With no HEADER record to change, setting the header does nothing and reading it gives an empty
  // string.
  without.SetPageHeader("ignored");
  EXPECT_EQ(without.GetPageHeader(), "");
}

TEST(XlsSheetView, MarginsDefaultAndMissingRecordsGoAfterVCenter) {
  xlstest::TemplateWorkbook t;
  TWorkSheet& sheet = t.Sheet();
  // The template has no margin records, so these are the defaults.
  const TXlsMargins defaults = sheet.GetMargins();
  EXPECT_EQ(defaults, (TXlsMargins{kDefaultSideMargin, kDefaultTopBottomMargin, kDefaultSideMargin,
                                   kDefaultTopBottomMargin, 0.5, 0.5}));

  const TXlsMargins set{1.0, 1.25, 1.5, 1.75, 0.25, 0.375};
  sheet.SetMargins(set);
  EXPECT_EQ(sheet.GetMargins(), set);
  const std::vector<std::uint16_t> ids = Ids(sheet.FirstRecords());
  const auto vCenter = std::find(ids.begin(), ids.end(), kVCenterRecordId);
  ASSERT_NE(vCenter, ids.end());
  // The four margin records are created in a fixed order, directly after VCENTER.
  EXPECT_EQ(std::vector<std::uint16_t>(vCenter + 1, vCenter + 5),
            (std::vector<std::uint16_t>{0x0026, 0x0027, 0x0028, 0x0029}));
  ExpectSizeMatches(sheet);

  sheet.SetMargins(defaults);
  // Setting the defaults again changes the values but not the record list.
  EXPECT_EQ(Ids(sheet.FirstRecords()), ids) << "existing margin records are reused";
}

TEST(XlsSheetView, PrinterFieldsReadAsDefaultsUntilSetAndRefuseValuesOutOfRange) {
  xlstest::TemplateWorkbook t;
  TWorkSheet& sheet = t.Sheet();
  // The template's SETUP has the no-printer-settings bit and 0 copies.
  EXPECT_EQ(sheet.GetPrintCopies(), 1);
  EXPECT_EQ(sheet.GetPrintScale(), 100);
  EXPECT_EQ(sheet.GetPrintPaperSize(), 0);
  EXPECT_EQ(sheet.GetPrintXResolution(), 100);
  sheet.SetPrintCopies(2);
  EXPECT_EQ(sheet.GetPrintCopies(), 2);
  // Setting any field clears the bit, so the stored values are used from then on.
  EXPECT_EQ(sheet.GetPrintOptions() & TSetupRecord::kNoPrinterSettings, 0);

  // Taken before the out-of-range calls to show that none of them wrote anything.
  const TRecordData before = sheet.KnownRecords().Setup->Data();
  for (const auto& [set, property] :
       {std::pair<void (TWorkSheet::*)(std::int64_t), const char*>{&TWorkSheet::SetPrintScale, "PrintScale"},
        {&TWorkSheet::SetPrintCopies, "PrintCopies"},
        {&TWorkSheet::SetPrintPaperSize, "PrintPaperSize"},
        {&TWorkSheet::SetPrintXResolution, "PrintXResolution"},
        {&TWorkSheet::SetPrintYResolution, "PrintYResolution"}}) {
    try {
      (sheet.*set)(70000);
      ADD_FAILURE() << property;
    } catch (const EExcelException& e) {
      EXPECT_EQ(std::string(e.what()),
                "The index \"70000\" of the property \"" + std::string(property) + "\" is not in the range 0-65535");
    }
  }
  EXPECT_EQ(sheet.KnownRecords().Setup->Data(), before);

  sheet.SetPrintOptions(0x1FF);
  // Only the low eight bits are kept: 0x1FF becomes 0xFF.
  EXPECT_EQ(sheet.GetPrintOptions(), 0x00FF);
  sheet.SetPrintPagesWide(2);
  sheet.SetPrintPagesHigh(3);
  EXPECT_EQ(sheet.GetPrintPagesWide(), 2);
  EXPECT_EQ(sheet.GetPrintPagesHigh(), 3);
}

TEST(XlsSheetView, PrinterDriverSettingsReplaceThePlsBeforeSetup) {
  xlstest::TemplateWorkbook t;
  TWorkSheet& sheet = t.Sheet();
  // Adds a PLS record just before SETUP with environment 7 and these bytes, and clears the
  // no-printer-settings bit.
  sheet.SetPrinterDriverSettings({7, {1, 2, 3, 4}});
  const std::vector<std::uint16_t> ids = Ids(sheet.FirstRecords());
  const auto setup = std::find(ids.begin(), ids.end(), kSetupRecordId);
  ASSERT_NE(setup, ids.begin());
  EXPECT_EQ(*(setup - 1), kPlsRecordId);
  EXPECT_EQ(sheet.GetPrinterDriverSettings().OperatingEnvironment, 7);
  EXPECT_EQ(sheet.GetPrinterDriverSettings().Data, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(sheet.KnownRecords().Setup->Options() & TSetupRecord::kNoPrinterSettings, 0);

  // A second call replaces the PLS rather than adding one.
  sheet.SetPrinterDriverSettings({9, {5}});
  const std::vector<std::uint16_t> replaced = Ids(sheet.FirstRecords());
  EXPECT_EQ(std::count(replaced.begin(), replaced.end(), kPlsRecordId), 1);
  EXPECT_EQ(sheet.GetPrinterDriverSettings().OperatingEnvironment, 9);
  ExpectSizeMatches(sheet);

  // Empty settings remove the PLS, and the getters fall back to environment 0 and no data.
  sheet.SetPrinterDriverSettings({});
  EXPECT_EQ(sheet.KnownRecords().Pls, nullptr);
  EXPECT_EQ(sheet.GetPrinterDriverSettings().OperatingEnvironment, 0);
  EXPECT_TRUE(sheet.GetPrinterDriverSettings().Data.empty());
  // 9000 bytes of driver data is refused with an exception.
  EXPECT_THROW(sheet.SetPrinterDriverSettings({0, std::vector<std::uint8_t>(9000, 1)}), EExcelException);
}

TEST(XlsSheetView, OptionBitsAndCentringFollowTheirRecords) {
  xlstest::TemplateWorkbook t;
  TWorkSheet& sheet = t.Sheet();
  EXPECT_FALSE(sheet.GetPrintToFit());
  EXPECT_TRUE(sheet.GetOutlineSummaryRowsBelowDetail());
  sheet.SetPrintToFit(true);
  sheet.SetOutlineSummaryRowsBelowDetail(false);
  sheet.SetOutlineAutomaticStyles(true);
  // The template's WSBOOL is 0x04C1; fit to page adds 0x0100, automatic styles add 0x0020, and
  // summary rows above clear 0x0040.
  EXPECT_EQ(sheet.KnownRecords().WsBool->Value(), (0x04C1 | 0x0100 | 0x0020) & ~0x0040);
  sheet.SetPrintHCentered(true);
  EXPECT_TRUE(sheet.GetPrintHCentered());
  EXPECT_FALSE(sheet.GetPrintVCentered());
  // Each getter reads its own record's value, so print grid lines follow the template's
  // PRINTGRIDLINES even while grid lines are shown on screen.
  EXPECT_FALSE(sheet.GetPrintGridLines()) << "the template's PRINTGRIDLINES is 0";
  sheet.SetShowGridLines(false);
  EXPECT_FALSE(sheet.GetShowGridLines());
  EXPECT_TRUE(sheet.GetShowHeadings());
  EXPECT_FALSE(sheet.GetR1C1());
  sheet.SetR1C1(true);
  EXPECT_TRUE(sheet.GetR1C1());
}

TEST(XlsSheetView, AutofilterAddsItsNameAndRecordAndGoesAgain) {
  xlstest::TemplateWorkbook t;
  TWorkSheet& sheet = t.Sheet();
  // A filter on row 0 over columns 2..4 covers three columns, so AUTOFILTERINFO holds 3 and is
  // placed right before DEFCOLWIDTH.
  sheet.SetAutoFilter(0, 0, 2, 4);
  EXPECT_TRUE(sheet.HasAutoFilter());
  const std::vector<std::uint16_t> ids = Ids(sheet.FirstRecords());
  const auto info = std::find(ids.begin(), ids.end(), kAutoFilterInfoRecordId);
  ASSERT_NE(info, ids.end());
  EXPECT_EQ(*(info + 1), kDefColWidthRecordId);
  EXPECT_EQ(sheet.KnownRecords().AutoFilterInfo->Value(), 3);
  EXPECT_EQ(sheet.GetAutoFilterRange(0), (TXlsCellRange{2, 0, 4, 0}));
  EXPECT_TRUE(sheet.HasAutoFilterAt(0, 0, 3));
  EXPECT_FALSE(sheet.HasAutoFilterAt(0, 1, 3));
  // The filter also adds a sheet-level name, looked up under its built-in name string, with both
  // bits of 0x0021 in its options.
  const std::int64_t name = t.workbook.Globals().FindName(0, u"\r");
  ASSERT_GE(name, 0);
  EXPECT_EQ(t.workbook.Globals().Names().Items(static_cast<std::size_t>(name))->GetOptions() & 0x0021, 0x0021);
  // The filter's drop-down buttons are not counted as drawings.
  EXPECT_EQ(sheet.Drawing().DrawingCount(), 0u) << "drop-downs are no pictures";
  ExpectSizeMatches(sheet);

  // AUTOFILTER and FILTERMODE records are added by hand so the removal must find and delete them
  // too.
  sheet.FirstRecords().AddRecord(std::make_unique<TBaseRecord>(0x009E, Words({0, 0})));
  sheet.FirstRecords().AddRecord(std::make_unique<TBaseRecord>(0x009B, TRecordData{}));
  // A last column before the first removes the filter, and with it every filter record and the
  // filter's range.
  sheet.SetAutoFilter(0, 0, 2, 1);
  EXPECT_FALSE(sheet.HasAutoFilter());
  for (const std::uint16_t id : Ids(sheet.FirstRecords())) {
    EXPECT_TRUE(id != 0x009E && id != 0x009D && id != 0x009B) << id;
  }
  // With no filter, each side of the range reads -1.
  EXPECT_EQ(sheet.GetAutoFilterRange(0), (TXlsCellRange{-1, -1, -1, -1}));
  // A value of 70000 is out of range and throws.
  EXPECT_THROW(sheet.SetAutoFilter(0, 70000, 0, 1), EExcelException);
  ExpectSizeMatches(sheet);
}

} // namespace
} // namespace foliant
