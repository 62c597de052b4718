// Sheet sections read and written back: worksheets with their default widths and
// DIMENSIONS, chart sheets with nested blocks, sheets of other kinds, copies, and the
// records a sheet refuses.

#include "tests/xlsAdapter/WorkbookRecordsSupport.h"
#include "tests/xlsAdapter/WorkbookTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/sheet/XlsChart.h"
#include "xlsAdapter/sheet/XlsUnsupportedSheet.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

using xlstest::StreamRecord;
using xlstest::StreamRecords;
using xlstest::Words;

// These are the sheet-type words given to SheetSection for the section's BOF; each picks the sheet
// class the test loads.
constexpr std::uint16_t kWorksheetType = 0x0010;
constexpr std::uint16_t kChartType = 0x0020;
constexpr std::uint16_t kModuleType = 0x0006;

// Reads a section (from its BOF) into a new sheet of class T over the globals.
template <typename T>
std::unique_ptr<T> LoadSection(TWorkbookGlobals& globals, const StreamRecords& section) {
  // The section must begin with its BOF: the header and BOF are read here, and the sheet gets the
  // stream positioned after them.
  const xlstest::Bytes bytes = xlstest::JoinStream(section);
  TMemoryByteSource source(bytes);
  TRecordHeader header;
  ReadRecordHeader(source, header);
  auto bof = CreateRecordFromStream(source, header);
  auto sheet = std::make_unique<T>(globals);
  // The BOF is handed over with the stream because the sheet's load takes it as its first record;
  // the globals' SST is passed too.
  sheet->LoadFromStream(source, header, std::move(bof), globals.SST());
  return sheet;
}

StreamRecords Saved(TSheet& sheet) { return xlstest::SplitStream(xlstest::SavedSheet(sheet)); }

std::vector<std::uint16_t> Ids(const StreamRecords& records) {
  std::vector<std::uint16_t> ids;
  for (const auto& record : records) {
    ids.push_back(record.Id);
  }
  return ids;
}

StreamRecord DefColWidth(std::uint16_t width) { return {0x0055, Words({width})}; }
StreamRecord StandardWidth(std::uint16_t width) { return {0x0099, Words({width})}; }
StreamRecord Header(const std::string& text) {
  // A 16-bit character count and one option byte of 0, followed by the characters as single bytes.
  TRecordData data = Words({static_cast<std::uint16_t>(text.size())});
  data.push_back(0);
  data.insert(data.end(), text.begin(), text.end());
  return {0x0014, data};
}
// Fixed WINDOW2 contents shared by the tests; it gives a section a second record list.
StreamRecord Window2() { return {0x023E, Words({0x06B6, 0, 0, 64, 0, 0, 0, 0, 0})}; }
// The two rows are 32-bit: first row and last row plus 1. The columns are 16-bit: first column 0
// and last column plus 1, then a reserved word.
StreamRecord Dimensions(std::uint32_t firstRow, std::uint32_t lastRowPlus1, std::uint16_t lastColPlus1) {
  TRecordData data;
  AppendCardinal(data, firstRow);
  AppendCardinal(data, lastRowPlus1);
  AppendWord(data, 0);
  AppendWord(data, lastColPlus1);
  AppendWord(data, 0);
  return {0x0200, data};
}
StreamRecord CodeName(const std::string& text) {
  // CODENAME has the same layout as a header, so only the ID changes.
  StreamRecord record = Header(text);
  record.Id = 0x01BA;
  return record;
}
StreamRecord Number(std::uint16_t row, std::uint16_t col, double value) {
  // Row, column and XF 15, then the double at byte 6, for 14 bytes of data.
  TRecordData data = Words({row, col, 15});
  data.resize(14);
  SetDouble(data, 6, value);
  return {0x0203, data};
}

TEST(XlsSheetLoad, DefaultColumnWidthFollowsDefColWidthAndStandardWidth) {
  // The width is DEFCOLWIDTH × 293, so 10 or no record gives 2930 and 9 gives 2637; in these cases
  // STANDARDWIDTH's value wins only alongside a DEFCOLWIDTH of 8, whatever the record order.
  const struct {
    StreamRecords records;
    std::int32_t width;
  } cases[] = {
      {{DefColWidth(8), StandardWidth(2500)}, 2500},
      {{StandardWidth(2500), DefColWidth(8)}, 2500},
      {{DefColWidth(10), StandardWidth(2500)}, 2930},
      {{StandardWidth(2500), DefColWidth(10)}, 2930},
      {{}, 2930},
      {{DefColWidth(9)}, 9 * 293},
  };
  xlstest::TemplateWorkbook t;
  for (const auto& c : cases) {
    // Each case loads a new sheet over the same globals, so no case sees another's width.
    auto sheet = LoadSection<TWorkSheet>(t.workbook.Globals(), xlstest::SheetSection(kWorksheetType, c.records));
    EXPECT_EQ(sheet->DefaultColWidth(), c.width) << c.records.size() << " records";
  }
}

TEST(XlsSheetLoad, DimensionsAreMadeFromTheCellsNotKept) {
  xlstest::TemplateWorkbook t;
  const StreamRecord read = Dimensions(0, 100, 10);
  // The DIMENSIONS read claims 100 rows and 10 columns, far more than the one number at (1,1)
  // fills.
  StreamRecords body = {read, Number(1, 1, 42), Window2()};
  auto sheet = LoadSection<TWorkSheet>(t.workbook.Globals(), xlstest::SheetSection(kWorksheetType, body));
  // The bytes read are kept unchanged for DimensionsAsRead, but they are not what is written.
  EXPECT_EQ(sheet->DimensionsAsRead(), read.Data);
  const StreamRecords saved = Saved(*sheet);
  const auto at = xlstest::FindRecord(saved, 0x0200);
  ASSERT_GE(at, 0);
  // The saved record is computed from the cells: first row 1, last row plus 1 = 2, last column
  // plus 1 = 2.
  EXPECT_EQ(saved[static_cast<std::size_t>(at)], Dimensions(1, 2, 2));
  // The search from the record after the first DIMENSIONS finds none, so exactly one is written.
  EXPECT_EQ(xlstest::FindRecord(saved, 0x0200, 1), -1);

  for (const std::uint16_t type : {kChartType, kModuleType}) {
    // Chart and module sections keep the bytes read as well, but save only BOF, WINDOW2 and EOF:
    // no DIMENSIONS of their own.
    auto other = type == kChartType ? std::unique_ptr<TSheet>(LoadSection<TXlsChart>(
                                          t.workbook.Globals(), xlstest::SheetSection(type, {read, Window2()})))
                                    : std::unique_ptr<TSheet>(LoadSection<TXlsUnsupportedSheet>(
                                          t.workbook.Globals(), xlstest::SheetSection(type, {read, Window2()})));
    EXPECT_EQ(other->DimensionsAsRead(), read.Data);
    EXPECT_EQ(Ids(Saved(*other)), (std::vector<std::uint16_t>{0x0809, 0x023E, 0x000A})) << type;
  }
}

TEST(XlsSheetLoad, ChartSheetKeepsNestedBlocksAndTakesOnlyOuterRecordsAsKnown) {
  xlstest::TemplateWorkbook t;
  // BEGIN and END records nest; only records outside every block count as the sheet's own.
  const StreamRecord begin{0x1033, {}};
  const StreamRecord end{0x1034, {}};
  const StreamRecord innerZoom{0x00A0, Words({3, 2})};
  const StreamRecord chart{0x1002, TRecordData(16, 7)};
  StreamRecords section =
      xlstest::SheetSection(kChartType, {Header("Top"), Dimensions(0, 3, 3), begin, innerZoom, begin, chart, end, end,
                                         StreamRecord{0x020B, TRecordData(16, 0)}, CodeName("Chart1")});
  // A record after the section's EOF belongs to what follows it, so the load must stop at EOF and
  // the save must not include it.
  section.push_back({0x003C, TRecordData(12, 9)});  // Escher bytes of the next drawing
  auto sheet = LoadSection<TXlsChart>(t.workbook.Globals(), section);

  EXPECT_EQ(sheet->GetPageHeader(), "Top");
  // The SCL inside the block is part of the chart's data, so the sheet's zoom stays at its default
  // of 100.
  EXPECT_EQ(sheet->GetZoom(), 100) << "the SCL inside a block is the chart's own";
  EXPECT_EQ(sheet->GetCodeName(), "Chart1");
  const StreamRecords saved = Saved(*sheet);
  // The expected save is BOF, header, the blocks unchanged, CODENAME, EOF: 10 records.
  EXPECT_EQ(
      saved,
      (StreamRecords{
          section[0], Header("Top"), begin, innerZoom, begin, chart, end, end, CodeName("Chart1"), {0x000A, {}}}));

  sheet->SetZoom(150);
  EXPECT_EQ(sheet->GetZoom(), 150);
  // Setting the zoom adds an SCL after the outer blocks and before CODENAME, at index 8, with 150
  // over 100.
  EXPECT_EQ(Saved(*sheet)[8], (StreamRecord{0x00A0, Words({150, 100})}));

  auto copy = sheet->Clone();
  EXPECT_FALSE(copy->HasCodeName());
  EXPECT_EQ(copy->GetZoom(), 150);
  // The copy has no CODENAME but has the new SCL, so it writes as many records as the first save
  // did.
  EXPECT_EQ(Saved(*copy).size(), saved.size());
}

TEST(XlsSheetLoad, SheetOfAnotherKindIsWrittenBackUnchanged) {
  xlstest::TemplateWorkbook t;
  const StreamRecord unknown{0x1234, TRecordData{1, 2, 3}};
  const StreamRecords section = xlstest::SheetSection(
      kModuleType, {DefColWidth(8), CodeName("Module1"), Window2(), Header("Head"), unknown, Dimensions(0, 1, 1)});
  auto sheet = LoadSection<TXlsUnsupportedSheet>(t.workbook.Globals(), section);
  // Records of an unknown kind are kept in their order; CODENAME moves to just before EOF and
  // DIMENSIONS is dropped.
  EXPECT_EQ(Saved(*sheet),
            (StreamRecords{
                section[0], DefColWidth(8), Window2(), Header("Head"), unknown, CodeName("Module1"), {0x000A, {}}}));
  sheet->SetZoom(150);
  // No SCL is present and none is created, so the zoom stays 100.
  EXPECT_EQ(sheet->GetZoom(), 100) << "no SCL can be made on such a sheet";
  sheet->SetPageHeader("A longer header");
  // The header is changed in place, at the same index 3 as before.
  EXPECT_EQ(Saved(*sheet)[3], Header("A longer header"));
}

TEST(XlsSheetLoad, CopiedWorksheetHasNoCodeNameAndIsNotSelected) {
  xlstest::TemplateWorkbook t;
  TWorkSheet& sheet = t.Sheet();
  sheet.SetCodeName("Sheet1");
  sheet.CellList().SetValue(2, 3, TXlsCellValue{TXlsValue::Text("copied"), -1, false}, false);
  sheet.Ranges().MergeCells(4, 0, 5, 2);
  // The template's sheet starts out selected, so the copy's false result shows a change.
  ASSERT_TRUE(sheet.GetSelected());
  auto copy = sheet.Clone();
  auto& worksheet = dynamic_cast<TWorkSheet&>(*copy);
  EXPECT_FALSE(copy->HasCodeName());
  EXPECT_FALSE(copy->GetSelected());
  EXPECT_EQ(worksheet.CellList().GetValue(2, 3).Value, TXlsValue::Text("copied"));
  EXPECT_EQ(worksheet.Ranges().MergedCount(), 1u);
  // FixRows is called on both before saving, so the two saves are built the same way and differ
  // only by CODENAME.
  copy->FixRows();
  sheet.FixRows();
  const StreamRecords original = Saved(sheet);
  const StreamRecords copied = Saved(*copy);
  EXPECT_EQ(copied.size() + 1, original.size()) << "all but the CODENAME";
}

TEST(XlsSheetLoad, FormulaTakesItsTextResultFromTheStringRecord) {
  xlstest::TemplateWorkbook t;
  // A FORMULA record at (0,0) with XF 15 whose result field marks a text result; the final word 3
  // is the length of the three expression bytes added next.
  TRecordData formula = Words({0, 0, 15, 0, 0, 0, 0xFFFF, 0, 0, 0, 3});
  formula.insert(formula.end(), {0x1E, 0x01, 0x00});
  // A STRING record: a count word, an option byte of 0, then the three characters, which become
  // the formula's cached result.
  TRecordData text = Words({3});
  text.insert(text.end(), {0, 'a', 'b', 'c'});
  auto sheet =
      LoadSection<TWorkSheet>(t.workbook.Globals(), xlstest::SheetSection(kWorksheetType, {
                                                                                              {0x0006, formula},
                                                                                              {0x0207, text},
                                                                                              Window2(),
                                                                                          }));
  const TXlsCellValue value = sheet->CellList().GetValue(0, 0);
  EXPECT_TRUE(value.IsFormula);
  EXPECT_EQ(value.Value, TXlsValue::Text("abc"));
}

TEST(XlsSheetLoad, RecordsWithoutTheirFormulaOrABofInsideAreRefused) {
  const StreamRecord shared{0x04BC, TRecordData(10, 0)};
  const StreamRecord bof = xlstest::SheetSection(kWorksheetType, {})[0];
  // Each body is wrong in a different way: a SHRFMLA with no formula before it, a BOF inside the
  // sheet, and a STRING after a NUMBER rather than a FORMULA.
  for (const StreamRecords& body : {StreamRecords{Window2(), shared}, StreamRecords{Window2(), bof},
                                    StreamRecords{Number(0, 0, 1), {0x0207, Words({0})}}}) {
    // A new workbook for each case keeps a failed load from leaving state for the next.
    xlstest::TemplateWorkbook t;
    try {
      (void)LoadSection<TWorkSheet>(t.workbook.Globals(), xlstest::SheetSection(kWorksheetType, body));
      ADD_FAILURE() << "loaded";
    } catch (const EExcelException& e) {
      EXPECT_EQ(e.MessageId(), TXlsMessage::ErrorReadingRecords) << e.what();
    }
  }
}

TEST(XlsSheetLoad, RangeSaveWritesWhatItsSizeCountsAndNoDrawing) {
  xlstest::TemplateWorkbook t;
  TWorkSheet& sheet = t.Sheet();
  // One value per diagonal cell; only (0,0), (1,1) and (2,2) fall in the range saved below.
  for (std::int64_t row = 0; row < 6; ++row) {
    sheet.CellList().SetValue(row, row, TXlsCellValue{TXlsValue::Integer(row), -1, false}, false);
  }
  sheet.AddComment(1, 1, xlstest::ImageBox(2, 0, 4, 3), "inside");
  sheet.AddComment(5, 5, xlstest::ImageBox(6, 4, 8, 7), "outside");
  sheet.HLinks().Add(THLinkRecord::CreateNew({4, 4, 4, 4}, {THyperLinkType::Url, "d", "", "", "https://x.org/", ""}));
  sheet.AddImage(std::vector<std::uint8_t>{1, 2, 3}, TXlsPictureType::Png, xlstest::ImageBox(0, 0, 2, 2), 0);
  sheet.FixRows();
  // {left, top, right, bottom}: columns 0..2 and rows 0..2, which contain the note at (1,1) but
  // not the note at (5,5) or the link at (4,4).
  const TXlsCellRange range{0, 0, 2, 2};
  TMemoryByteSink sink;
  const std::int64_t size = sheet.TotalRangeSize(range);
  sheet.SaveRangeToStream(sink, 0, range);
  // The size computed beforehand must equal the bytes written, or a stream that adds up sizes in
  // advance would be wrong.
  EXPECT_EQ(static_cast<std::int64_t>(sink.Bytes().size()), size);
  const StreamRecords saved = xlstest::SplitStream(sink.Bytes());
  // The picture lies in the range, yet a range save writes no MSODRAWING record.
  EXPECT_EQ(xlstest::FindRecord(saved, 0x00EC), -1) << "no drawing";
  EXPECT_EQ(xlstest::FindRecord(saved, 0x01B8), -1) << "the link lies outside";
  EXPECT_GE(xlstest::FindRecord(saved, 0x001C), 0);
  EXPECT_EQ(xlstest::FindRecord(saved, 0x001C, 1), -1) << "one note inside";
}

TEST(XlsSheetLoad, SheetsThatWereNeverLoadedAreNotWritten) {
  xlstest::TemplateWorkbook t;
  TWorkSheet worksheet(t.workbook.Globals());
  TXlsChart chart(t.workbook.Globals());
  TXlsUnsupportedSheet other(t.workbook.Globals());
  // A sheet of each class, built over the globals but never loaded.
  for (TSheet* sheet : std::initializer_list<TSheet*>{&worksheet, &chart, &other}) {
    TMemoryByteSink sink;
    try {
      sheet->SaveToStream(sink);
      ADD_FAILURE() << "saved";
    } catch (const EExcelException& e) {
      // Each save throws before writing, so the sink stays empty.
      EXPECT_EQ(e.MessageId(), TXlsMessage::SectionNotLoaded);
    }
    EXPECT_TRUE(sink.Bytes().empty());
  }
}

} // namespace
} // namespace foliant
