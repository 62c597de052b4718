// What the grid export writes besides texts: typed values when asked for, formats of
// merged and styled cells, the palette, header, footer and print set-up, pictures,
// comments, borders and rotation from the hooks, hidden columns, and several grids as the
// sheets of one workbook.

#include "gridout/TCellGrid.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/facade/TXLSFile.h"
#include "xlsAdapter/gridexport/HyperlinkFormulaResult.h"
#include "xlsAdapter/gridexport/TGridExcelIO.h"
#include "xlsAdapter/gridexport/TGridWorkbook.h"
#include "xlsAdapter/gridexport/XlsHeaderFooter.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

namespace fs = std::filesystem;
using xlstest::TextHex;

// Fills a grid from rows of texts, one vector per grid row. The first row sets the column count,
// so it must not be empty, and every later row must be at least as long as it. Cells are addressed
// column first.
void FillGrid(TCellGrid& grid, const std::vector<std::vector<std::string>>& rows) {
  grid.SetColCount(static_cast<int>(rows.front().size()));
  grid.SetRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < grid.RowCount(); ++r) {
    for (int c = 0; c < grid.ColCount(); ++c) {
      grid.SetCell(c, r, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    }
  }
}

// Each test gets a fresh grid and exporter. The member `written` is reopened on every
// ExportAndOpen call, so all the references a test gets from it are the same reader.
class GridExportFormatTest : public ::testing::Test {
protected:
  void SetUp() override {
    // With the grid starting at row 0 and column 0, grid cell (col c, row r) lands on sheet cell
    // (row r+1, column c+1) in the 1-based reader. For example, grid (1, 0) "b" is read at (1, 2).
    xls.SetGridStartRow(0);
    xls.SetGridStartCol(0);
    // Tests that export twice write the same out.xls again, and this mode replaces it without the
    // confirmation hook.
    xls.Options().ExportOverwrite = omAlways;
  }

  // Exports the grid and opens the written file with our own reader.
  TXLSFile& ExportAndOpen() {
    // The same path is used on every call, so a second export inside one test overwrites the first
    // file.
    const fs::path file = folder / "out.xls";
    EXPECT_TRUE(xls.ExportToXls(file));
    // The reader is reset before each open, so a reference taken from an earlier export now shows
    // the newest file.
    written.CreateWorkbook();
    written.OpenFile(file);
    return written;
  }

  // A folder named after the running test, so tests do not share output files.
  fs::path folder = xlstest::TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  TCellGrid grid;
  // Declared after `grid`, so the grid already exists when the exporter takes its address.
  TGridExcelIO xls{&grid};
  TXLSFile written;
};

// With cell formats exported by default, grid texts are parsed into values. Only cells marked as
// formula cells become formulas.
TEST_F(GridExportFormatTest, WithCellFormatsTextsBecomeTypedValuesButOnlyFormulaCellsFormulas) {
  FillGrid(grid, {{"12%", "=1+1", "name.txt"}, {"TRUE", "=HYPERLINK(\"a\")", "3"}});
  // Grid (1, 1) is the HYPERLINK text, sheet (2, 2). The "=1+1" cell keeps ckText and stays a
  // text.
  grid.SetCellKind(1, 1, ckFormula);
  TXLSFile& file = ExportAndOpen();
  EXPECT_EQ(file.GetCellValue(1, 1), TXlsValue::Double(0.12));
  EXPECT_EQ(file.GetFormatList(file.GetCellFormat(1, 1)).Format, "0%");
  EXPECT_EQ(file.GetCellValue(1, 2), TXlsValue::Text("=1+1"));
  EXPECT_EQ(file.GetCellFormula(1, 2), "");
  EXPECT_EQ(file.GetCellValue(2, 1), TXlsValue::Boolean(true));
  EXPECT_EQ(file.GetCellFormula(2, 2), "=HYPERLINK(\"a\")");
  EXPECT_EQ(file.GetCellValue(2, 3), TXlsValue::Double(3));

  // Without ExportFormulas the formula cell keeps its text.
  xls.Options().ExportFormulas = false;
  TXLSFile& plain = ExportAndOpen();
  EXPECT_EQ(plain.GetCellFormula(2, 2), "");
  EXPECT_EQ(plain.GetCellValue(2, 2), TXlsValue::Text("=HYPERLINK(\"a\")"));
}

// Only the cells marked ckMarkup or ckRichText are stripped. The ckText "<b>kept</b>" is written
// as it stands.
TEST_F(GridExportFormatTest, MarkupAndRichTextCellsAreReducedToTheirText) {
  FillGrid(grid, {{"<A href=\"file:///x\">a &amp; b</A>", "{\\rtf1\\ansi hello\\par}", "<b>kept</b>", "one\r\ntwo", "lone\rCR"}});
  grid.SetCellKind(0, 0, ckMarkup);
  grid.SetCellKind(1, 0, ckRichText);
  xls.Options().ExportCellFormats = false;
  xls.Options().ExportHTMLTags = false;
  TXLSFile& file = ExportAndOpen();
  EXPECT_EQ(file.GetCellValue(1, 1), TXlsValue::Text("a & b"));
  // rfind with position 0 checks only that the text starts with "hello". Whatever the rich text
  // leaves after it is not checked.
  EXPECT_EQ(file.GetCellValue(1, 2).AsText().rfind("hello", 0), 0u);
  EXPECT_EQ(file.GetCellValue(1, 3), TXlsValue::Text("<b>kept</b>"));
  EXPECT_EQ(file.GetCellValue(1, 4), TXlsValue::Text("one\ntwo")) << "a cell's line break is an LF";
  EXPECT_EQ(file.GetCellValue(1, 5), TXlsValue::Text("lone\rCR")) << "a lone CR is kept, not taken for an LF";
  // The cell that had a line break gets wrapping; the plain markup-like text next to it does not.
  EXPECT_TRUE(file.GetFormatList(file.GetCellFormat(1, 4)).WrapText);
  EXPECT_FALSE(file.GetFormatList(file.GetCellFormat(1, 3)).WrapText);
}

TEST_F(GridExportFormatTest, AMergedRangeIsOneSheetRangeWithOneValueAndOneFormat) {
  FillGrid(grid, {{"a", "b", "c", "d"}, {"e", "f", "g", "h"}, {"i", "j", "k", "l"}});
  // The merge checked below spans sheet rows 1–2 and columns 2–4. Grid row 2 stays outside it,
  // which is why "j" is still read at (3, 2).
  grid.MergeCells(1, 0, 3, 2);
  TCellStyle style;
  style.Background = clYellow;
  // The style is set on the merge's top-left cell only. Every cell of the sheet range must still
  // share its format.
  grid.SetCellStyle(1, 0, style);
  xls.Options().ExportCellFormats = false;
  TXLSFile& file = ExportAndOpen();
  ASSERT_EQ(file.GetCellMergedListCount(), 1);
  EXPECT_EQ(file.GetCellMergedList(0), (TXlsCellRange{2, 1, 4, 2}));
  const std::int32_t base = file.GetCellFormat(1, 2);
  EXPECT_EQ(file.GetFormatList(base).FillPattern, 2);
  for (int row = 1; row <= 2; ++row) {
    for (int col = 2; col <= 4; ++col) {
      EXPECT_EQ(file.GetCellFormat(row, col), base) << row << " " << col;
      if (row != 1 || col != 2) {
        EXPECT_EQ(file.GetCellValue(row, col), TXlsValue()) << row << " " << col;
      }
    }
  }
  EXPECT_EQ(file.GetCellValue(1, 2), TXlsValue::Text("b"));
  EXPECT_EQ(file.GetCellValue(3, 2), TXlsValue::Text("j"));
}

// Widths lose 2 pixels and scale by 256/7: (72−2)×256/7 = 2560 and (142−2)×256/7 = 5120. The row
// height keeps 18 pixels, read back as 18×15 = 270.
TEST_F(GridExportFormatTest, SizesLoseTheTextOffsetAndHiddenColumnsStayAligned) {
  FillGrid(grid, {{"a", "hidden", "c"}});
  grid.SetColWidth(0, 72);
  grid.SetColWidth(1, 30);
  grid.SetColWidth(2, 142);
  grid.SetRowHeight(0, 20);
  // By default a hidden column is left out, so "c" moves from grid column 2 to sheet column 2.
  grid.HideColumn(1);
  TXLSFile& file = ExportAndOpen();
  EXPECT_EQ(file.GetColumnWidth(1), 2560);  // 72 - 2 pixels
  EXPECT_EQ(file.GetColumnWidth(2), 5120);  // column c, 142 - 2 pixels
  EXPECT_EQ(file.GetCellValue(1, 2), TXlsValue::Text("c"));
  EXPECT_EQ(file.GetRowHeight(1), 270);     // 20 - 2 pixels
  // With hidden columns exported, the hidden column keeps its place as a hidden column 2, and "c"
  // goes back to column 3.
  xls.Options().ExportHiddenColumns = true;
  TXLSFile& all = ExportAndOpen();
  EXPECT_TRUE(all.GetColumnHidden(2));
  EXPECT_EQ(all.GetCellValue(1, 2), TXlsValue::Text("hidden"));
  EXPECT_EQ(all.GetColumnWidth(3), 5120);
}

TEST_F(GridExportFormatTest, HeaderFooterAndPrintSetUpComeFromThePageSetup) {
  FillGrid(grid, {{"Name"}, {"a"}});
  TPrintSettings& print = grid.PrintSettings();
  print.Title = ppTopCenter;
  print.TitleText = "List & co";
  // Only TitleText and "second line" reach the header. The first title line and the empty one do
  // not, which gives HeaderLines 2.
  print.TitleLines = {"ignored first", "", "second line"};
  print.PageNr = ppBottomRight;
  print.PagePrefix = "Page ";
  print.PageNumSep = " of ";
  print.Date = ppBottomRight;
  print.HeaderFont = FontSpec{"Tahoma", 18, fsUnderline, clBlack};
  print.FooterFont = FontSpec{"Arial", 10, fsItalic | fsBold, clRed};
  print.Orientation = poLandscape;
  print.RepeatFixedRows = true;
  const TXlsHeaderFooter texts = XlsHeaderFooterTexts(print);
  EXPECT_EQ(texts.Header, "&C&18&\"Tahoma\"&UList && co\nsecond line");
  EXPECT_EQ(texts.Footer, "&R&10&\"Arial,Bold Italic\"&KFF0000&D Page  &P of &N ");
  EXPECT_EQ(texts.HeaderLines, 2);
  EXPECT_EQ(texts.FooterLines, 1);

  TXLSFile& file = ExportAndOpen();
  // The table starts below the header's two 18-point lines; the one-line footer fits the
  // default bottom margin.
  const TXlsMargins margins = file.GetMargins();
  // Two header lines of 18 points at 1.25 line spacing take 2×18×1.25/72 = 0.625 inch. Adding 0.1,
  // the table starts 0.725 inch below the header margin.
  EXPECT_NEAR(margins.Top, margins.Header + 2 * 18 * 1.25 / 72 + 0.1, 1e-9);
  EXPECT_NEAR(margins.Bottom, kDefaultTopBottomMargin, 1e-9);
  EXPECT_EQ(file.GetPageHeader(), texts.Header);
  EXPECT_EQ(file.GetPageFooter(), texts.Footer);
  EXPECT_EQ(file.GetPrintScale(), 100);
  EXPECT_EQ(file.GetPrintOptions() & 0x06, 0);  // printer settings valid, landscape
  // RepeatFixedRows yields one defined name per sheet. The checks below show it reaching column
  // 256 and row 1.
  ASSERT_EQ(file.GetRangeCount(), 1);
  EXPECT_EQ(file.GetRangeName(1), "\x07");
  EXPECT_EQ(file.GetRangeR2(1), 1);
  EXPECT_EQ(file.GetRangeC2(1), 256);
  EXPECT_TRUE(file.GetShowGridLines());
}

TEST_F(GridExportFormatTest, ColoursOutsideThePaletteAreMatchedOrRedefined) {
  FillGrid(grid, {{"a"}});
  // 0x00123456 is the fixed font's colour, checked on sheet cell (1, 1) through its format's font.
  grid.SetFixedFont(FontSpec{"Arial", 10, 0, 0x00123456});
  TXLSFile& nearest = ExportAndOpen();
  const std::int32_t standardIndex = nearest.GetFormatList(nearest.GetCellFormat(1, 1)).Font.ColorIndex;
  EXPECT_NE(nearest.GetColorPalette(standardIndex), 0x00123456);
  // Without the standard palette, the exported palette holds the exact colour at the index the
  // font uses.
  xls.Options().UseExcelStandardColorPalette = false;
  TXLSFile& exact = ExportAndOpen();
  const std::int32_t exactIndex = exact.GetFormatList(exact.GetCellFormat(1, 1)).Font.ColorIndex;
  EXPECT_EQ(exact.GetColorPalette(exactIndex), 0x00123456);
  EXPECT_GT(exactIndex, 2);
}

TEST_F(GridExportFormatTest, PicturesCommentsBordersAndRotationComeFromTheHooks) {
  FillGrid(grid, {{"a", "b"}, {"c", "d"}});
  grid.SetColWidth(0, 58);
  grid.SetColWidth(1, 58);
  // Only the first eight bytes form a PNG signature. The test compares the bytes written with the
  // bytes read back.
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 7, 7};
  xls.Events().OnGetCellPicture = [&](int col, int row, TXlsCellPicture& picture) {
    // The picture hook answers only for grid (0, 1), which is sheet row 2, column 1 in the anchor.
    if (col != 0 || row != 1)
      return false;
    picture = TXlsCellPicture{png, TXlsPictureType::Png, 20, 10, taRightJustify, vtaTop};
    return true;
  };
  // The comment text is set for every cell, but the hook returns true only for grid (1, 0). Only
  // sheet (1, 2) gets a note, with its CR LF read back as LF.
  xls.Events().OnGetCellComment = [](int col, int row, std::string& comment) {
    comment = "note\r\nof b";
    return col == 1 && row == 0;
  };
  xls.Events().OnGetCellRotation = [](int col, int row, int& degrees) {
    // Column 0 gets −90, read back as 180. Grid (1, 0) gets 45, and grid (1, 1) gets 135, which is
    // written as no rotation.
    degrees = col == 0 ? -90 : (row == 0 ? 45 : 135);
    return true;
  };
  xls.Options().ExportHardBorders = true;
  // With hard borders and these grid-line settings, the first cell gets left and right borders but
  // no top border.
  grid.SetGridLines(true, false);
  TXLSFile& file = ExportAndOpen();
  EXPECT_EQ(file.GetCellComment(1, 2), "note\nof b");
  ASSERT_EQ(file.GetPicturesCount(0), 1);
  TMemoryByteSink data;
  TXlsPictureType type{};
  TImageProperties anchor;
  file.GetPicture(0, 0, &data, type, anchor);
  EXPECT_EQ(data.Bytes(), png);
  EXPECT_EQ(anchor.FirstRow, 2);
  EXPECT_EQ(anchor.FirstColumn, 1);
  EXPECT_GT(anchor.FirstColumnOffset, 0);  // right-aligned in its cell
  EXPECT_EQ(file.GetFormatList(file.GetCellFormat(1, 1)).Rotation, 180);
  EXPECT_EQ(file.GetFormatList(file.GetCellFormat(1, 2)).Rotation, 45);
  EXPECT_EQ(file.GetFormatList(file.GetCellFormat(2, 2)).Rotation, 0);  // 135 degrees cannot be shown
  const TXlsFormat first = file.GetFormatList(file.GetCellFormat(1, 1));
  EXPECT_EQ(first.Left.Style, 1);
  EXPECT_EQ(first.Right.Style, 1);
  EXPECT_EQ(first.Top.Style, 0);
}

// A two-sheet workbook whose active sheet starts at 1. Grid indexes are 0-based, while the
// reader's sheets are 1-based.
class TwoGrids final : public TGridWorkbook {
public:
  TwoGrids() {
    FillGrid(m_grids[0], {{"first"}});
    FillGrid(m_grids[1], {{"second"}});
  }
  int SheetCount() const override { return 2; }
  int ActiveSheet() const override { return m_active; }
  void SetActiveSheet(int sheet) override { m_active = sheet; }
  const TCellGrid& Grid(int sheet) const override { return m_grids[sheet]; }
  std::string SheetName(int sheet) const override { return sheet == 0 ? "Sheet" : "Sheet1"; }

private:
  TCellGrid m_grids[2];
  // The test expects this to be 1 again after the export, whatever sheets the exporter switched to
  // while writing.
  int m_active = 1;
};

TEST_F(GridExportFormatTest, EveryGridOfAGridWorkbookBecomesASheetNamedAsIt) {
  TwoGrids grids;
  xls.SetGridWorkbook(&grids);
  TXLSFile& file = ExportAndOpen();
  ASSERT_EQ(file.GetSheetCount(), 2);
  file.SetActiveSheet(1);
  EXPECT_EQ(file.GetActiveSheetName(), "Sheet");
  EXPECT_EQ(file.GetCellValue(1, 1), TXlsValue::Text("first"));
  file.SetActiveSheet(2);
  EXPECT_EQ(file.GetActiveSheetName(), "Sheet1");
  EXPECT_EQ(file.GetCellValue(1, 1), TXlsValue::Text("second"));
  EXPECT_EQ(grids.ActiveSheet(), 1);
}

// A workbook with no sheets. Grid throws, so any attempt to read a grid fails the test visibly.
class NoGrids final : public TGridWorkbook {
public:
  int SheetCount() const override { return 0; }
  int ActiveSheet() const override { return 0; }
  void SetActiveSheet(int) override {}
  const TCellGrid& Grid(int) const override { throw std::logic_error("a workbook without sheets has no grid"); }
  std::string SheetName(int) const override { return {}; }
};

TEST_F(GridExportFormatTest, AGridWorkbookWithoutSheetsIsNoGridAndWritesNothing) {
  NoGrids none;
  xls.SetGridWorkbook(&none);
  EXPECT_EQ(xls.CurrentGrid(), nullptr);
  // The export throws before anything is written, so no file is left behind.
  EXPECT_THROW(xls.ExportToXls(folder / "none.xls"), EExcelException);
  EXPECT_FALSE(fs::exists(folder / "none.xls"));
}

TEST_F(GridExportFormatTest, ExportingAgainIntoANamedSheetKeepsOnePrintTitlesNamePerSheet) {
  FillGrid(grid, {{"Name"}, {"a"}});
  grid.SetFixedRows(1);
  grid.PrintSettings().RepeatFixedRows = true;
  const fs::path file = folder / "titles.xls";
  // With omNever, an existing file is opened and the grid is written into a sheet of the given
  // name. The first call creates the file.
  xls.Options().ExportOverwrite = omNever;
  ASSERT_TRUE(xls.ExportToXls(file, "data"));
  // Exporting into "data" again reuses that sheet, so the sheet count and the print-titles name
  // count stay at one each.
  ASSERT_TRUE(xls.ExportToXls(file, "data"));
  // "other" adds a second sheet with its own name, giving two names tied to sheets 1 and 2.
  ASSERT_TRUE(xls.ExportToXls(file, "other"));
  written.CreateWorkbook();
  written.OpenFile(file);
  ASSERT_EQ(written.GetSheetCount(), 2);
  ASSERT_EQ(written.GetRangeCount(), 2);
  EXPECT_EQ(written.GetRangeSheet(1), 1);
  EXPECT_EQ(written.GetRangeSheet(2), 2);
}

TEST(HyperlinkFormulaResult, ShowsTheFriendlyNameOrTheLink) {
  // The single literal argument is returned with its doubled quotes made single. The function name
  // matches in any case, and a second literal is preferred as the shown text.
  EXPECT_EQ(HyperlinkFormulaResult("=HYPERLINK(\"/a \"\"b\"\".txt\")"), "/a \"b\".txt");
  EXPECT_EQ(HyperlinkFormulaResult("=hyperlink(\"http://x\",\"Invoice\")"), "Invoice");
  // A cell reference, a third argument, text after the closing parenthesis or another formula
  // gives no result.
  EXPECT_EQ(HyperlinkFormulaResult("=HYPERLINK(A1)"), std::nullopt);
  EXPECT_EQ(HyperlinkFormulaResult("=HYPERLINK(\"a\",\"b\",\"c\")"), std::nullopt);
  EXPECT_EQ(HyperlinkFormulaResult("=HYPERLINK(\"a\")&\"b\""), std::nullopt);
  EXPECT_EQ(HyperlinkFormulaResult("=1+1"), std::nullopt);
}

} // namespace
} // namespace foliant
