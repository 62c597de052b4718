// The workbook file facade: new files from the template, opening and saving, the active
// sheet and the sheet list, cells through the column window, texts entered as typed values,
// fonts and formats by list, layout and printing with their limits, objects and anchors.

#include "tests/xlsAdapter/WorkbookTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsDateTime.h"
#include "xlsAdapter/facade/CalcImageAnchor.h"
#include "xlsAdapter/facade/CellTextValue.h"
#include "xlsAdapter/facade/TXLSFile.h"
#include "xlsAdapter/formats/BuiltInFormats.h"
#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

namespace fs = std::filesystem;

// Checks TXLSFile, the facade over TWorkbook. It covers new files from the template, saving to
// sinks and paths, managing sheets by 1-based number, cells through the column window and named
// ranges, typed values read from text, fonts, formats and palette, layout and print settings,
// merged cells, comments, pictures, hyperlinks, and anchors computed from pixels. The fixture
// gives each test a one-sheet file. Saved writes it to an in-memory container, and Reopened loads
// those bytes into a second facade, so most tests read their changes back from the reopened copy.
// MessageOf returns an EExcelException's text for comparison.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EExcelException& e) {
    return e.what();
  }
  return "(nothing raised)";
}

class XlsFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    file.CreateWorkbook();
    // Every facade in these tests gets CreateWorkbook before NewFile, OpenStream or OpenFile.
    file.NewFile(1);
  }

  xlstest::Bytes Saved() {
    TOle2MemorySink sink;
    // With no path the container goes to the given sink, and the bytes are taken from there.
    file.Save(false, {}, &sink);
    return sink.TakeBytes();
  }

  // Saves, then opens the saved bytes in a second file.
  TXLSFile& Reopened() {
    const xlstest::Bytes bytes = Saved();
    reopened.CreateWorkbook();
    // CreateWorkbook runs on each call, so the second facade holds only the bytes of the latest
    // save.
    reopened.OpenStream(TOle2MemorySource(bytes));
    return reopened;
  }

  TXLSFile file{true};
  TXLSFile reopened;
};

TEST_F(XlsFileTest, ANewFileIsTheTemplatesWorkbook) {
  EXPECT_EQ(file.GetSheetCount(), 1);
  // The facade numbers sheets from 1, while TWorkbook numbers them from 0.
  EXPECT_EQ(file.GetActiveSheet(), 1);
  EXPECT_EQ(file.GetActiveSheetName(), "Sheet1");
  EXPECT_EQ(file.GetFontCount(), 5);  // four FONT records and the index the format skips
  EXPECT_EQ(file.GetFormatCount(), 21);
  EXPECT_EQ(file.Workbook()->Globals().SST().Count(), 0u);
  EXPECT_FALSE(file.GetModified());
  const xlstest::Bytes bytes = Saved();
  EXPECT_TRUE(xlstest::CheckCompoundFile(bytes).empty());
  TOle2MemorySource source(bytes);
  TOle2File container(source);
  EXPECT_EQ(container.EntryNames().size(), 4u);  // the root and the template's three streams

  TXLSFile three;
  three.CreateWorkbook();
  three.NewFile(3);
  ASSERT_EQ(three.GetSheetCount(), 3);
  EXPECT_EQ(three.GetActiveSheet(), 1);
  // The new sheets are named by the sheet-name rules: "Sheet" made unique.
  const char* names[] = {"Sheet1", "Sheet", "Sheet2"};
  // Each sheet's name can only be read while that sheet is active, so the loop activates them in
  // turn.
  for (const int sheet : {1, 2, 3}) {
    three.SetActiveSheet(sheet);
    EXPECT_EQ(three.GetActiveSheetName(), names[sheet - 1]);
  }
}

TEST_F(XlsFileTest, SavingTwiceChangesOnlyTheWorkbookStream) {
  file.SetCellValue(1, 1, TXlsValue::Text("first"));
  const xlstest::Bytes first = Saved();
  file.SetCellValue(2, 1, TXlsValue::Text("second"));
  const xlstest::Bytes second = Saved();
  const auto streamOf = [](const xlstest::Bytes& bytes, std::string_view name) {
    TOle2MemorySource source(bytes);
    TOle2File container(source);
    container.SelectStream(name);
    xlstest::Bytes data(container.GetSize());
    container.ReadData(data.data(), data.size());
    return data;
  };
  // The name is split into two literals because "\x05D" would read as the single hex escape 0x5D.
  // Both summary streams must match across saves and match the template's.
  for (const std::string_view name : {"\x05SummaryInformation", "\x05" "DocumentSummaryInformation"}) {
    EXPECT_EQ(streamOf(first, name), streamOf(second, name));
    EXPECT_EQ(streamOf(first, name), streamOf(xlstest::TemplateBytes(), name));
  }
  EXPECT_NE(streamOf(first, "Workbook"), streamOf(second, "Workbook"));
}

TEST_F(XlsFileTest, SaveNeverReplacesAFileUnlessAllowedAndNeverHalfWay) {
  const fs::path folder = xlstest::TestFolder("FacadeSave");
  const fs::path target = folder / "kept.xls";
  xlstest::WriteFile(target, {'o', 'l', 'd'});
  TXLSFile guarded;
  guarded.CreateWorkbook();
  guarded.NewFile(1);
  // A facade built with the default constructor refuses to replace an existing file, and the file
  // keeps its three bytes.
  EXPECT_EQ(MessageOf([&] { guarded.Save(false, target, nullptr); }),
            "Can't write to file \"" + target.string() + "\". Check it is not in use by another user");
  EXPECT_EQ(xlstest::ReadFile(target), (xlstest::Bytes{'o', 'l', 'd'}));
  // A hidden only sheet cannot be saved: the check comes before a byte is written.
  file.SetActiveSheetVisible(1);
  EXPECT_THROW(file.Save(false, target, nullptr), EExcelException);
  EXPECT_EQ(xlstest::ReadFile(target), (xlstest::Bytes{'o', 'l', 'd'}));
  // Once the sheet is visible again, the fixture's file, built with true, replaces the old file,
  // and the saved file opens.
  file.SetActiveSheetVisible(0);
  file.Save(false, target, nullptr);
  TXLSFile opened;
  opened.CreateWorkbook();
  opened.OpenFile(target);
  EXPECT_EQ(opened.GetActiveSheetName(), "Sheet1");
  // Only some std::exception is required for a missing file.
  EXPECT_THROW(opened.OpenFile(folder / "missing.xls"), std::exception);
}

TEST_F(XlsFileTest, SheetsAreInsertedRenamedDeletedAndSelected) {
  // Two sheets join the single one, so the file then has sheets 1 to 3.
  file.InsertAndCopySheets(0, 2, 2);
  ASSERT_EQ(file.GetSheetCount(), 3);
  file.SetActiveSheet(2);
  file.SetActiveSheetName("List");
  file.SetActiveSheet(3);
  // Sheet names clash regardless of case.
  EXPECT_EQ(MessageOf([&] { file.SetActiveSheetName("list"); }), "Sheet name already exists: list");
  file.SetActiveSheetCodeName("Code3");
  file.SetActiveSheet(1);
  // A code name is checked against the others regardless of case, with the same message that sheet
  // names get.
  EXPECT_EQ(MessageOf([&] { file.SetActiveSheetCodeName("CODE3"); }), "Sheet name already exists: CODE3");
  EXPECT_EQ(MessageOf([&] { file.DeleteSheet(3); }), "There are not visible sheets on the file");
  file.SetActiveSheet(3);
  file.DeleteSheet(1);
  EXPECT_EQ(file.GetSheetCount(), 2);
  // After the delete, the active sheet is the one numbered 2.
  EXPECT_EQ(file.GetActiveSheet(), 2);
  file.SelectSheet(2);
  TXLSFile& again = Reopened();
  EXPECT_EQ(again.GetActiveSheet(), 2);
  EXPECT_EQ(again.GetActiveSheetName(), "List");
  EXPECT_TRUE(file.GetModified());
}

TEST_F(XlsFileTest, CellsGoThroughTheColumnWindowAndRoundTrip) {
  file.SetCellValue(1, 1, TXlsValue::Text("a"));
  file.SetCellValue(1, 3, TXlsValue::Double(2.5));
  file.SetCellFormula(2, 1, "=SUM(C1:C1)");
  file.SetCellFormulaAndResult(2, 2, TXlsValue::Text("x"), "=HYPERLINK(\"x\")");
  // Row 1 has cells in columns 1 and 3. The count is 2, the second entry is column 3, and column 3
  // is entry 2.
  EXPECT_EQ(file.GetColIndexCount(1), 2);
  EXPECT_EQ(file.GetColIndexColumn(1, 2), 3);
  EXPECT_EQ(file.GetColIndexOfColumn(1, 3), 2);
  // An empty column of the row has no entry and gives 0.
  EXPECT_EQ(file.GetColIndexOfColumn(1, 2), 0);
  EXPECT_EQ(file.GetMaxRow(), 2);
  EXPECT_EQ(file.GetMaxCol(), 3);
  EXPECT_FALSE(file.IsEmptyRow(1));
  EXPECT_TRUE(file.IsEmptyRow(9));
  // A cell that does not exist reports format -1.
  EXPECT_EQ(file.GetCellFormat(5, 5), -1);

  // A named range over columns B:C moves the window: column 1 is then B.
  TXlsNamedRange range;
  range.Name = "Area";
  range.RangeFormula = "=Sheet1!$B$1:$C$4";
  range.NameSheetIndex = 0;  // global
  file.AddRange(range);
  ASSERT_EQ(file.GetRangeCount(), 1);
  EXPECT_EQ(file.GetRangeName(1), "Area");
  // The range's first column is B, which is 2. Its last row is 4, and its sheet is 1, counted from
  // 1.
  EXPECT_EQ(file.GetRangeC1(1), 2);
  EXPECT_EQ(file.GetRangeR2(1), 4);
  EXPECT_EQ(file.GetRangeSheet(1), 1);
  file.SelectNamedRangeColumns(1);
  // Selecting the range's columns starts the window at B. Row 1 lies inside rows 1 to 4 and spans
  // 2 columns, while row 7 lies outside and spans 0.
  EXPECT_EQ(file.GetColumnWindowStart(), 2);
  EXPECT_EQ(file.GetColumnWindowWidth(1), 2);
  EXPECT_EQ(file.GetColumnWindowWidth(7), 0);
  // Window column 2 is sheet column C, which holds 2.5.
  EXPECT_EQ(file.GetCellValue(1, 2), TXlsValue::Double(2.5));

  TXLSFile& again = Reopened();
  EXPECT_EQ(again.GetCellValue(1, 1), TXlsValue::Text("a"));
  EXPECT_EQ(again.GetCellFormula(2, 1), "=SUM(C1:C1)");
  EXPECT_EQ(again.GetCellFormula(2, 2), "=HYPERLINK(\"x\")");
}

// Readers that do not calculate (xlrd, viewers) show the cached results: the ones the
// engine is certain of are stored; the others are marked for the reader to calculate.
TEST_F(XlsFileTest, FormulasOfAChangedWorkbookAreSavedWithTheirResults) {
  file.SetCellValue(1, 1, TXlsValue::Double(5));
  file.SetCellValue(2, 1, TXlsValue::Double(7));
  // A1 is 5 and A2 is 7. Each formula goes into row 1 from column 2 on, so "=B1*2" doubles the
  // first formula's 12.
  const std::vector<std::pair<std::string, TXlsValue>> formulas = {
      {"=A1+A2", TXlsValue::Double(12)},
      {"=SUM(A1:A2)*2", TXlsValue::Double(24)},
      {"=IF(A1>1,\"big\",\"small\")", TXlsValue::Text("big")},
      {"=A1>A2", TXlsValue::Boolean(false)},
      {"=A1/0", TXlsValue::Text("#DIV/0!")},
      {"=B1*2", TXlsValue::Double(24)},  // a formula over a formula
      {"=RAND()", TXlsValue::Text("#NULL!")},  // not computed
  };
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    file.SetCellFormula(1, static_cast<std::int32_t>(i) + 2, formulas[i].first);
  }
  ASSERT_TRUE(file.GetModified());
  const xlstest::Bytes bytes = Saved();
  TXLSFile again;
  again.CreateWorkbook();
  again.OpenStream(TOle2MemorySource(bytes));
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    EXPECT_EQ(again.GetCellValue(1, static_cast<std::int32_t>(i) + 2), formulas[i].second) << formulas[i].first;
  }

  // The rest of the test needs the python3-xlrd tool named here.
  FOLIANT_REQUIRE_TOOLS("python3-xlrd");
  const auto saved = xlstest::TestFolder("formula-results") / "results.xls";
  xlstest::WriteFile(saved, bytes);
  // Prints cell type and value for each cell of row 0 from the second cell on, which are the
  // formula cells.
  const auto result = xlstest::RunSystemPython(xlstest::XlrdFirstSheetOpener() + R"(
print(' '.join('%d:%r' % (c.ctype, c.value) for c in sheet.row(0)[1:]))
)",
                                               {saved.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // Numbers (2), a text (1), a boolean (4), errors (5): #DIV/0! is 7, an unknown result
  // the #NULL! (0) that the reader's program replaces.
  EXPECT_EQ(result.output, "2:12.0 2:24.0 1:'big' 4:0 5:7 2:24.0 5:0\n");
}

TEST_F(XlsFileTest, DeleteTaggedRowsAndPageBreaksAtTags) {
  // Rows 2, 4, 5 and 6 hold "tag". Rows 1 and 3 hold "row 1" and "row 3".
  for (int row = 1; row <= 6; ++row) {
    file.SetCellValue(row, 1, TXlsValue::Text(row % 2 == 0 || row == 5 ? "tag" : "row " + std::to_string(row)));
  }
  // The text "row 3" gives a horizontal break at row 2, and the tagged cell itself is cleared.
  file.PageBreaksAtTags("row 3");
  EXPECT_TRUE(file.HasHPageBreak(2));
  EXPECT_EQ(file.GetCellValue(3, 1), TXlsValue());
  // Deleting rows 2, 4, 5 and 6 leaves row 1 with its text and moves the emptied row 3 up to 2.
  file.DeleteTaggedRows("tag");
  EXPECT_EQ(file.GetCellValue(1, 1), TXlsValue::Text("row 1"));
  EXPECT_EQ(file.GetMaxRow(), 1);  // row 3 moved up to 2 and lost its value to the break
}

// The text to convert, the value it must become, and the number format it must bring, where
// nullopt means no format.
struct TextCase {
  const char* text;
  TXlsValue value;
  std::optional<std::string> numberFormat;
};

TEST(CellTextValue, TextsBecomeTheValuesTheyReadAs) {
  TXlsFormatSettings dollars;
  dollars.CurrencyString = "$";
  dollars.CurrencyFormat = 0;
  dollars.NegCurrFormat = 1;
  dollars.ThousandSeparator = ",";
  // The expected percent and scientific formats come from BuiltInFormatText with the same settings
  // rather than being written out.
  const std::string percent = BuiltInFormatText(9, dollars).value();
  const std::string percentDecimals = BuiltInFormatText(10, dollars).value();
  double date = 0;
  ASSERT_TRUE(TryEncodeDate(2026, 12, 13, date));
  // The dollar format follows from CurrencyFormat 0 and NegCurrFormat 1. A comma decimal, a dotted
  // triple and a padded file name stay text. Plain numbers and booleans carry no format.
  const TextCase cases[] = {
      {"12%", TXlsValue::Double(0.12), percent},
      {"1.5%", TXlsValue::Double(0.015), percentDecimals},
      {"$1,234", TXlsValue::Double(1234), "$###,###;[Red]-$###,###"},
      {" 12 ", TXlsValue::Double(12), std::nullopt},
      {"1e3", TXlsValue::Double(1000), BuiltInFormatText(11, dollars).value()},
      {"1,23", TXlsValue::Text("1,23"), std::nullopt},
      {"TRUE", TXlsValue::Boolean(true), std::nullopt},
      {"false", TXlsValue::Boolean(false), std::nullopt},
      {"1.2.3", TXlsValue::Text("1.2.3"), std::nullopt},
      {"12/13/2026", TXlsValue::Date(date), "M/d/yyyy"},
      {" name.txt ", TXlsValue::Text(" name.txt "), std::nullopt},
  };
  for (const TextCase& c : cases) {
    // Conversion gets no format options beyond the locale settings.
    const TCellTextValue value = ConvertCellText(c.text, std::nullopt, std::nullopt, dollars);
    EXPECT_EQ(value.Value, c.value) << c.text;
    EXPECT_EQ(value.NumberFormat, c.numberFormat) << c.text;
  }
  TXlsFormatSettings euro = dollars;
  euro.CurrencyString = "\xE2\x82\xAC";
  euro.CurrencyFormat = 3;
  euro.NegCurrFormat = 8;
  // With true the format has ".00" decimals, and with false it has none. NegCurrFormat 8 gives a
  // minus sign before the amount, while 15 gives parentheses, with "_)" padding the positive part.
  EXPECT_EQ(CurrencyNumberFormat(true, euro),
            "###,###.00\\ \xE2\x82\xAC;[Red]-###,###.00\\ \xE2\x82\xAC");
  euro.NegCurrFormat = 15;
  EXPECT_EQ(CurrencyNumberFormat(false, euro), "###,###\\ \xE2\x82\xAC_);[Red]\\(###,###\\ \xE2\x82\xAC\\)");
}

TEST_F(XlsFileTest, SetCellFromTextStoresTheValueWithItsNumberFormat) {
  file.SetCellFromTextNoFormat(1, 1, "12%", std::nullopt, std::nullopt);
  EXPECT_EQ(file.GetCellValue(1, 1), TXlsValue::Double(0.12));
  // The percent text brings the format "0%" into the cell's XF.
  EXPECT_EQ(file.GetFormatList(file.GetCellFormat(1, 1)).Format, "0%");
  TXlsFormat bold = file.GetFormatList(file.GetDefaultFormat());
  bold.Font.Style = xfsBold;
  file.SetCellFromText(2, 1, "plain", &bold, std::nullopt, std::nullopt);
  EXPECT_EQ(file.GetCellValue(2, 1), TXlsValue::Text("plain"));
  EXPECT_EQ(file.GetFormatList(file.GetCellFormat(2, 1)).Font.Style, xfsBold);
  // The same format twice is one XF.
  EXPECT_EQ(file.AddFormat(bold), file.GetCellFormat(2, 1));
}

TEST_F(XlsFileTest, FontsAndFormatsByListSkipFontIndexFour) {
  TXlsFont fifth = file.GetFontList(0);
  fifth.Name = "Courier New";
  const std::int32_t added = file.AddFont(fifth);
  // The new font gets index 5 because index 4 is skipped. Adding the same font again returns 5.
  EXPECT_EQ(added, 5);
  EXPECT_EQ(file.AddFont(fifth), 5);
  // Index 4 and an index beyond the list both read as font 0.
  EXPECT_EQ(file.GetFontList(4), file.GetFontList(0));
  EXPECT_EQ(file.GetFontList(5).Name, "Courier New");
  EXPECT_EQ(file.GetFontList(99), file.GetFontList(0));
  // Writing to index 4 does not reach font 0.
  file.SetFontList(4, fifth);
  EXPECT_NE(file.GetFontList(0).Name, "Courier New");
  // An index beyond the format list reads as format 0.
  EXPECT_EQ(file.GetFormatList(999), file.GetFormatList(0));
  file.SetColorPalette(10, 0x00123456);
  EXPECT_EQ(file.GetColorPalette(10), 0x00123456);
  // A palette change must survive a save and reopen.
  EXPECT_EQ(Reopened().GetColorPalette(10), 0x00123456);
}

TEST_F(XlsFileTest, LayoutAndPrintingKeepTheirLimits) {
  // The message gives the scale's limits as 0 to 65535.
  EXPECT_EQ(MessageOf([&] { file.SetPrintScale(70000); }),
            "The index \"70000\" of the property \"PrintScale\" is not in the range 0-65535");
  EXPECT_EQ(file.GetPrintScale(), 100);  // the template has no printer settings
  EXPECT_DOUBLE_EQ(file.GetMargins().Left, 0.7480314960629921);
  EXPECT_DOUBLE_EQ(file.GetMargins().Top, 0.984251968503937);
  EXPECT_DOUBLE_EQ(file.GetMargins().Header, 0.5);
  EXPECT_FALSE(file.GetColumnHidden(257));
  // Setting column 257 hidden has no effect, and it still reads as not hidden.
  file.SetColumnHidden(257, true);
  EXPECT_FALSE(file.GetColumnHidden(257));
  file.SetColumnWidth(2, 2560);
  file.SetColumnHidden(3, true);
  file.SetRowHeight(4, 300);
  file.SetPageHeader("&Ctitle");
  file.SetPrintOptions(0x02);
  file.SetShowGridLines(false);
  file.FreezePanes(2, 1);
  TXLSFile& again = Reopened();
  EXPECT_EQ(again.GetColumnWidth(2), 2560);
  EXPECT_TRUE(again.GetColumnHidden(3));
  // This accessor reports a hidden column's width as 0, even though its stored width is kept.
  EXPECT_EQ(again.GetColumnWidthHiddenIsZero(3), 0);
  EXPECT_EQ(again.GetRowHeight(4), 300);
  EXPECT_EQ(again.GetPageHeader(), "&Ctitle");
  EXPECT_EQ(again.GetPrintOptions(), 0x02);
  EXPECT_FALSE(again.GetShowGridLines());
  std::int32_t row = 0, col = 0;
  // Frozen panes come back as 2 rows and 1 column.
  again.GetFrozenPanes(row, col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 1);
}

TEST_F(XlsFileTest, MergedCellsCommentsPicturesAndHyperlinks) {
  file.MergeCells(2, 2, 3, 4);
  EXPECT_EQ(file.GetCellMergedBounds(3, 3), (TXlsCellRange{2, 2, 4, 3}));
  // A cell outside any merge reports a range of itself alone.
  EXPECT_EQ(file.GetCellMergedBounds(9, 9), (TXlsCellRange{9, 9, 9, 9}));
  EXPECT_EQ(file.GetCellMergedListCount(), 1);
  EXPECT_EQ(file.GetCellMergedList(0), (TXlsCellRange{2, 2, 4, 3}));
  // This unmerge call leaves no merged range in the list.
  file.UnMergeCells(4, 5, 1, 1);
  EXPECT_EQ(file.GetCellMergedListCount(), 0);

  // A comment is anchored like a picture. Afterwards, row 2 holds one comment, in column 2.
  file.SetCellComment(2, 2, TImageProperties{3, 0, 1, 0, 5, 0, 4, 0, ""}, "note");
  EXPECT_EQ(file.GetCommentsCount(2), 1);
  EXPECT_EQ(file.GetCommentColumn(2, 0), 2);
  EXPECT_EQ(file.GetCellComment(2, 2), "note");
  // Empty properties change only the text, which is read back by row and comment index.
  file.SetCellComment(2, 2, {}, "changed");
  EXPECT_EQ(file.GetCommentText(2, 0), "changed");

  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
  file.AddImage(png, TXlsPictureType::Png, TImageProperties{2, 10, 5, 20, 3, 30, 7, 40, "logo.png"}, 1);
  // Picture indices start at 0, so with one picture only 0 is valid.
  EXPECT_EQ(MessageOf([&] { file.DeleteImage(1); }),
            "The index \"1\" of the property \"ImageIndex\" is not in the range 0-0");
  file.IndexPicturesByRow();
  // After indexing by row, the picture counts under its first row, 5.
  EXPECT_EQ(file.GetPicturesCount(5), 1);
  EXPECT_EQ(file.GetPicturesCount(4), 0);
  EXPECT_EQ(file.GetPictureName(5, 0), "logo.png");

  file.AddHyperLink({1, 1, 1, 1}, THyperLink{THyperLinkType::Url, "site", "", "", "https://example.org", ""});
  EXPECT_EQ(file.GetHyperLinkCount(), 1);
  // Hyperlink indices start at 1, so with one link only 1 is valid.
  EXPECT_EQ(MessageOf([&] { (void)file.GetHyperLink(2); }),
            "The index \"2\" of the property \"HyperLinkIndex\" is not in the range 1-1");

  TXLSFile& again = Reopened();
  EXPECT_EQ(again.GetCellComment(2, 2), "changed");
  TMemoryByteSink bytes;
  TXlsPictureType type{};
  TImageProperties anchor;
  again.GetPicture(0, 0, &bytes, type, anchor);
  EXPECT_EQ(bytes.Bytes(), png);
  EXPECT_EQ(type, TXlsPictureType::Png);
  EXPECT_EQ(anchor.FirstColumn, 2);
  EXPECT_EQ(anchor.FirstRow, 5);
  EXPECT_EQ(anchor.LastRowOffset, 40);
  EXPECT_EQ(again.GetHyperLinkCellRange(1), (TXlsCellRange{1, 1, 1, 1}));
  EXPECT_EQ(again.GetHyperLink(1).Text, "https://example.org");
}

TEST_F(XlsFileTest, BoxesAreAnchoredFromPixels) {
  for (int col = 1; col <= 4; ++col) {
    file.SetColumnWidth(col, 2048);  // 56 pixels
  }
  // A 70 x 20 picture one pixel into A1 on 17-pixel rows.
  const TImageProperties picture = CalcImageAnchor(&file, 1, 1, 1, 1, 20, 70);
  // These offsets agree with column offsets in 1024ths of the 56-pixel width and row offsets in
  // 256ths of a 17-pixel row. One pixel in gives 1024/56 ≈ 18 and 256/17 ≈ 15. The end at 71
  // pixels across and 21 down lies 15 pixels into column 2, giving 274, and 4 pixels into row 2,
  // giving 60.
  EXPECT_EQ(picture.FirstColumn, 1);
  EXPECT_EQ(picture.FirstColumnOffset, 18);
  EXPECT_EQ(picture.FirstRow, 1);
  EXPECT_EQ(picture.FirstRowOffset, 15);
  EXPECT_EQ(picture.LastColumn, 2);
  EXPECT_EQ(picture.LastColumnOffset, 274);
  EXPECT_EQ(picture.LastRow, 2);
  EXPECT_EQ(picture.LastRowOffset, 60);
  // A box that would end below the last row moves up and keeps its height in rows.
  const TImageProperties low = CalcImageAnchor(&file, 65535, 1, 0, 0, 40, 10);
  // Starting at row 65535, a 40-pixel box would pass the last row. It moves up so that it ends on
  // row 65536 and still spans two rows.
  EXPECT_EQ(low.LastRow, 65536);
  EXPECT_EQ(low.LastRow - low.FirstRow, 2);
  // A comment box above the first row starts on row 1 without an offset.
  const TImageProperties box = CalcImageAnchor(&file, 0, 2, 8, 14, 75, 130);
  // A start at row 0 becomes row 1, with its offset reset to 0.
  EXPECT_EQ(box.FirstRow, 1);
  EXPECT_EQ(box.FirstRowOffset, 0);
  // Without a file there is nothing to measure, so the calculation raises "There is no open file".
  EXPECT_EQ(MessageOf([] { (void)CalcImageAnchor(nullptr, 1, 1, 0, 0, 1, 1); }), "There is no open file");
}

} // namespace
} // namespace foliant
