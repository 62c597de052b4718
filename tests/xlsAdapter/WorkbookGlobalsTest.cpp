// The workbook globals read from the template: their lists, save order and sizes, options,
// palette, templates and defined names.

#include "tests/xlsAdapter/GlobalsTestSupport.h"
#include "tests/xlsAdapter/RecordTestSupport.h"
#include "tools/xls-dump/XlsRecordDump.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/formats/PaletteRecord.h"
#include "xlsAdapter/globals/NamedRangeCheck.h"
#include "xlsAdapter/records/SectionRecords.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// Saves the globals and checks that TotalSize predicted the exact byte count. It then reads the
// bytes back as a list of raw records, in stream order.
std::vector<TDumpedRecord> SaveAndList(TWorkbookGlobals& globals) {
  TMemoryByteSink sink;
  globals.SaveToStream(sink);
  EXPECT_EQ(static_cast<std::int64_t>(sink.Bytes().size()), globals.TotalSize());
  TMemoryByteSource source(sink.Bytes());
  return ReadAllRecords(source);
}

std::vector<std::uint16_t> Ids(const std::vector<TDumpedRecord>& records) {
  std::vector<std::uint16_t> ids;
  for (const auto& r : records) {
    ids.push_back(r.Id);
  }
  return ids;
}

TEST(XlsWorkbookGlobals, TemplateLoadsIntoItsLists) {
  xlstest::TemplateGlobals t;
  auto& g = t.globals;
  // After the globals load, the header holds the next section's BOF, which is why the worksheet is
  // said to follow.
  EXPECT_EQ(t.header.Id, kBofRecordId);  // the worksheet follows
  EXPECT_EQ(g.Fonts().Count(), 4u);
  EXPECT_EQ(g.XF().Count(), 21u);
  EXPECT_EQ(g.Formats().Count(), 8u);
  EXPECT_EQ(g.SheetCount(), 1u);
  EXPECT_EQ(g.GetSheetName(0), "Sheet1");
  EXPECT_EQ(g.GetSheetVisible(0), TSheetVisibility::Visible);
  EXPECT_EQ(g.SST().Count(), 0u);
  EXPECT_EQ(g.ActiveSheet(), 0);
  EXPECT_FALSE(g.Dates1904());
  EXPECT_FALSE(g.PrecisionAsDisplayed());  // PRECISION 1
  EXPECT_TRUE(g.SaveExternalLinkValues());
  EXPECT_FALSE(g.IsTemplate());
  EXPECT_EQ(g.Fonts().Items(0)->GetFont().Name, "Arial");
  EXPECT_EQ(g.Formats().GetFormat(5), "#,##0 \"DM\";-#,##0 \"DM\"");
}

TEST(XlsWorkbookGlobals, SaveKeepsOrderAndDropsIndexRecords) {
  xlstest::TemplateGlobals t;
  const auto records = SaveAndList(t.globals);
  const auto ids = Ids(records);
  // TABID, RECALCID and the old EXTSST are dropped; the SST writes a new EXTSST.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x013D), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x01C1), 0);
  // The expected counts of 4 and 21 equal the list sizes checked in the loading test.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x0031), 4);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x00E0), 21);
  EXPECT_EQ(ids.front(), kBofRecordId);
  EXPECT_EQ(ids.back(), kEofRecordId);
  // at gives the index of an id's first occurrence. An id that is missing yields ids.size().
  const auto at = [&ids](std::uint16_t id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
  EXPECT_LT(at(0x0031), at(0x041E));
  EXPECT_LT(at(0x041E), at(0x00E0));
  EXPECT_LT(at(0x00E0), at(0x0293));
  EXPECT_LT(at(0x0085), at(0x00FC));
  // The first 0x00FF record must follow the first 0x00FC record directly.
  EXPECT_EQ(at(0x00FF), at(0x00FC) + 1);
  EXPECT_EQ(ids.size(), 69u - 2);  // the template's globals less TABID and RECALCID

  // Reading the saved bytes again gives the same globals.
  TMemoryByteSink sink;
  t.globals.SaveToStream(sink);
  TMemoryByteSource source(sink.Bytes());
  TRecordHeader header;
  TWorkbookGlobals again;
  xlstest::LoadGlobals(source, header, again);
  TMemoryByteSink second;
  again.SaveToStream(second);
  // Reloading the saved bytes and saving again must give identical bytes, so the save loses
  // nothing that it reads.
  EXPECT_EQ(second.Bytes(), sink.Bytes());
}

TEST(XlsWorkbookGlobals, TemplateFlagPaletteAndOptions) {
  xlstest::TemplateGlobals t;
  auto& g = t.globals;
  const std::int64_t before = g.TotalSize();
  g.SetIsTemplate(true);
  // Turning on the template flag adds exactly 4 bytes to TotalSize. The record is written at index
  // 1, right after the BOF.
  EXPECT_EQ(g.TotalSize(), before + 4);
  auto ids = Ids(SaveAndList(g));
  EXPECT_EQ(ids[1], kTemplateRecordId);

  EXPECT_EQ(g.GetColorPalette(3), StandardPaletteColor(3));
  g.SetColorPalette(3, 0x00ABCDEF);
  EXPECT_EQ(g.GetColorPalette(3), 0x00ABCDEF);
  EXPECT_EQ(g.GetColorPalette(4), StandardPaletteColor(4));
  // Changing a single colour causes a palette record to be written. SaveAndList checks that
  // TotalSize counted it.
  const auto records = SaveAndList(g);  // checks the size follows the new record
  const auto palette = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.Id == 0x0092; });
  ASSERT_NE(palette, records.end());
  EXPECT_EQ(palette->Data.size(), 226u);
  EXPECT_EQ((palette - 1)->Id, 0x0293);  // after the styles

  g.SetDates1904(true);
  g.SetPrecisionAsDisplayed(true);
  g.SetSaveExternalLinkValues(false);
  EXPECT_TRUE(g.Dates1904());
  EXPECT_TRUE(g.PrecisionAsDisplayed());
  EXPECT_FALSE(g.SaveExternalLinkValues());
}

TEST(XlsWorkbookGlobals, SheetListOperations) {
  xlstest::TemplateGlobals t;
  auto& g = t.globals;
  // The second name gets a number because "Sheet1" is already taken.
  g.InsertSheets(-1, 1, 2, 0, "Sheet");
  EXPECT_EQ(g.SheetCount(), 3u);
  EXPECT_EQ(g.GetSheetName(1), "Sheet");
  EXPECT_EQ(g.GetSheetName(2), "Sheet2");  // "Sheet1" is taken
  const std::int64_t before = g.TotalSize();
  g.SetSheetName(1, "A much longer name for a sheet");
  // The new name has 30 characters against the old 5, and the total grows by 25, one byte per
  // character here.
  EXPECT_EQ(g.TotalSize(), before + 25);  // 30 characters instead of 5
  (void)SaveAndList(g);
  g.SetSheetVisible(2, TSheetVisibility::VeryHidden);
  EXPECT_EQ(g.GetSheetVisible(2), TSheetVisibility::VeryHidden);
  g.DeleteSheets(1, 1);
  EXPECT_EQ(g.SheetCount(), 2u);
  EXPECT_EQ(g.GetSheetName(1), "Sheet2");
  try {
    (void)g.GetSheetName(5);
    FAIL();
  } catch (const EExcelException& e) {
    // The message gives the valid range, from 0 to SheetCount minus 1.
    EXPECT_STREQ(e.what(), "Sheet number \"5\" invalid. Must be between 0 and 1");
  }
  g.SetActiveSheet(1);
  EXPECT_EQ(g.ActiveSheet(), 1);
}

TEST(XlsWorkbookGlobals, WorkbooksWithACodeProjectKeepTheirSheets) {
  TRecordData stream;
  // The stream holds only a BOF, an empty 0x00D3 record, one sheet entry and an EOF. The 0x00D3
  // record is the only extra, and the test expects HasMacros to be true.
  xlstest::AppendRecord(stream, kBofRecordId, xlstest::Words({0x0600, 5}));
  xlstest::AppendRecord(stream, 0x00D3, {});
  TRecordData sheet = xlstest::Words({0, 0, 0});
  // The name length is 1, followed by a flags byte of 0 and the single character 'S'.
  sheet.insert(sheet.end(), {1, 0, 'S'});
  xlstest::AppendRecord(stream, 0x0085, sheet);
  xlstest::AppendRecord(stream, kEofRecordId, {});
  TMemoryByteSource source(stream);
  TRecordHeader header;
  TWorkbookGlobals g;
  xlstest::LoadGlobals(source, header, g);
  EXPECT_TRUE(g.HasMacros());
  try {
    g.DeleteSheets(0, 1);
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "Can't delete a sheet on a file containing macros");
  }
  // The refusal leaves the sheet list unchanged.
  EXPECT_EQ(g.SheetCount(), 1u);
  // A list that had no record in the file is still written where it is counted.
  g.Formats().Add(TFormatRecord::CreateFromText("0.0", 164));
  (void)SaveAndList(g);
}

TEST(XlsWorkbookGlobals, UnsavedSectionsAreRefused) {
  // A default-constructed globals object has loaded nothing. Saving it throws before anything is
  // written, as the empty sink shows.
  TWorkbookGlobals g;
  TMemoryByteSink sink;
  try {
    g.SaveToStream(sink);
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "A section of the workbook is not loaded");
  }
  EXPECT_TRUE(sink.Bytes().empty());
}

TEST(XlsNamedRanges, ValidNames) {
  for (const char16_t* valid : {u"ABC1", u"A_1", u"_x", u"R1C1x", u"C", u"Total", u"\u0001"}) {
    EXPECT_TRUE(IsValidNamedRangeName(valid)) << std::string(valid, valid + 1);
  }
  // These are refused: names shaped like cell references (A1, AB12), a lone R or r, an empty name,
  // a leading digit, a space and a colon.
  for (const char16_t* invalid : {u"A1", u"AB12", u"R", u"r", u"", u"1abc", u"a b", u"x:y"}) {
    EXPECT_FALSE(IsValidNamedRangeName(invalid));
  }
  EXPECT_FALSE(IsValidNamedRangeName(std::u16string(255, u'n')));
}

// Builds a NAME record: the options word goes at offset 0 and the name length in byte 3. The sheet
// word is written at both 6 and 8, as 0 for a global name or index plus 1 otherwise. Each
// character is then appended as one byte.
std::unique_ptr<TNameRecord> BuildName(const TXlsNamedRange& range) {
  const std::u16string name(range.Name.begin(), range.Name.end());
  TRecordData data(15, 0);
  SetWord(data, 0, static_cast<std::uint16_t>(range.OptionFlags));
  data[3] = static_cast<std::uint8_t>(name.size());
  const auto sheet = static_cast<std::uint16_t>(range.NameSheetIndex < 0 ? 0 : range.NameSheetIndex + 1);
  SetWord(data, 6, sheet);
  SetWord(data, 8, sheet);
  for (const char16_t c : name) {
    data.push_back(static_cast<std::uint8_t>(c));
  }
  return std::make_unique<TNameRecord>(0x0018, data);
}

TEST(XlsNamedRanges, AddReplacesTheSameNameAndBuiltInsDropTheCountry) {
  xlstest::TemplateGlobals t;
  auto& g = t.globals;
  TXlsNamedRange range{"Total", "=Sheet1!$A$1", 0, 0};
  g.AddName(range, BuildName);
  range.Name = "TOTAL";
  // "TOTAL" replaces "Total" within the same sheet, and FindName with "total" finds it, so the
  // match ignores case.
  g.AddName(range, BuildName);
  EXPECT_EQ(g.Names().Count(), 1u);
  EXPECT_EQ(g.FindName(0, u"total"), 0);
  range.NameSheetIndex = -1;
  // Index -1 makes a global name, which counts as a different entry from the sheet's own.
  g.AddName(range, BuildName);
  EXPECT_EQ(g.Names().Count(), 2u);
  try {
    g.AddName(TXlsNamedRange{"A1", "", 0, 0}, BuildName);
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "Invalid named range: \"A1\"");
  }
  g.AddName(TXlsNamedRange{"\x06", "=Sheet1!$1:$1", 0, 0}, BuildName);  // a built-in name
  // The built-in flag 0x0020 is set on this entry, even though BuildName writes only the
  // OptionFlags it is given.
  EXPECT_EQ(g.Names().Items(2)->GetOptions() & 0x0020, 0x0020);
  const auto ids = Ids(SaveAndList(g));
  // Once the built-in name is added, no 0x008C record is saved, while all three names are.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x008C), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x0018), 3);
}

} // namespace
} // namespace foliant
