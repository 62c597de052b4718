// A workbook written with the template's globals and the cell store (shared-string texts,
// RK and NUMBER numbers, formulas with cached results, merged areas, column widths, row
// heights, a page break and a cell in the last row and column) read back by Debian's xlrd
// with its formatting information, and by our own stores.

#include "tests/xlsAdapter/CellStoreTestSupport.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/formula/FormulaTokens.h"
#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

const std::string kUnicode = "\xD0\x96 \xE6\x96\x87\xE4\xBB\xB6.txt";  // "Ж 文件.txt"

// Both the written sheet and the expected sheet are filled by this one function, so the values
// read back can be compared cell by cell with those set here.
void Fill(xlstest::TestSheet& s) {
  s.Set(0, 0, TXlsValue::Text("Name"));
  s.Set(0, 1, TXlsValue::Text("Size"));
  s.Set(0, 2, TXlsValue::Text("Share"));
  s.Set(0, 3, TXlsValue::Text("Twice"));
  s.Set(0, 4, TXlsValue::Text("Link"));
  // The same text is also used in the hyperlink path below, so both cell texts and formula string
  // literals carry characters beyond ASCII.
  s.Set(1, 0, TXlsValue::Text(kUnicode));
  s.Set(1, 1, TXlsValue::Integer(1024));
  s.Set(1, 2, TXlsValue::Double(1.0 / 3));
  // The cached result is given explicitly: B2 holds 1024, so 1024 * 2 = 2048, which xlrd reports
  // as 2048.0 without evaluating the formula.
  s.Cells().SetFormula(1, 3, "=B2*2", TXlsValue::Double(2048));
  // QuoteFormulaString turns the path into a string literal inside the formula; the cached text
  // result is what xlrd reads, as a text cell.
  s.Cells().SetFormula(1, 4, "=HYPERLINK(" + QuoteFormulaString("/tmp/" + kUnicode) + ")",
                       TXlsValue::Text("/tmp/" + kUnicode));
  s.Set(2, 0, TXlsValue::Text("Name"));  // the same text shares its entry
  s.Set(2, 1, TXlsValue::Integer(-5));
  s.Set(2, 2, TXlsValue::Integer(7));
  s.Set(2, 3, TXlsValue::Boolean(true));
  s.Set(5, 0, TXlsValue::Text("merged"));
  // Rows 5 to 6 and columns 0 to 2, inclusive; xlrd lists merged areas with exclusive ends, so
  // this comes back as (5, 7, 0, 3).
  s.ranges.MergeCells(5, 0, 6, 2);
  s.ranges.MergeCells(0, 5, 0, 6);
  // Only row 0 gets a height; row 1 keeps the 255 that xlrd reports for it.
  s.layout.SetRowHeight(0, 600);
  s.layout.SetColWidth(0, 6000);
  // Only hidden, not resized: xlrd reports its width as 2930 with the hidden flag 1.
  s.layout.SetColHidden(1, true);
  s.layout.SetColWidth(3, 10000);
  // xlrd reports this break as (10, 0, 255), spanning columns 0 to 255.
  s.hBreaks.AddBreak(10);
  // The last row and column make the dimensions reach 65536 rows and 256 columns, which both our
  // stores and xlrd report.
  s.Set(65535, 255, TXlsValue::Text("last"));
}

TEST(XlsCellStoreWorkbook, XlrdReadsValuesMergesWidthsAndHeights) {
  const auto [path, file] = xlstest::WriteTestFile("cell-store-workbook", "cells.xls", [](const auto& target) {
    xlstest::TestSheet s;
    Fill(s);
    s.WriteWorkbook(target);
  });
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(xlstest::CheckCompoundFile(file).empty());

  // Our own stores read the sheet back.
  {
    xlstest::TestSheet expected;
    Fill(expected);
    xlstest::LoadedGlobals read(file);
    TWorkbookGlobals& globals = read.globals;
    (void)CreateRecordFromStream(read.container, read.header);  // the sheet's BOF
    TColInfoList colInfo;
    TCells cells(globals, colInfo);
    TRangeList ranges;
    THPageBreakList hBreaks;
    TVPageBreakList vBreaks;
    std::vector<std::unique_ptr<TBaseRecord>> other;
    // The header already holds the record after the sheet's BOF, so loading resumes there and
    // stops at the sheet's EOF.
    xlstest::LoadSheetStores(read.container, read.header, globals.SST(), cells, colInfo, ranges, hBreaks, vBreaks, other);
    // Each comparison covers value, XF and formula flag; the PrintTo overloads print all three
    // when a check fails.
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 3}, {65535, 255}}) {
      EXPECT_EQ(cells.CellList().GetValue(row, column), expected.Cells().GetValue(row, column));
    }
    EXPECT_EQ(cells.CellList().GetFormula(1, 3), "=B2*2");
    EXPECT_EQ(ranges.MergedCount(), 2u);
    // The row and column ends are exclusive: 65536 and 256 include row 65535 and column 255.
    EXPECT_EQ(cells.Dimensions(), (TSheetDimensions{0, 65536, 0, 256}));
  }

  // The check for xlrd comes only after our own stores have read the file, so that part runs even
  // without the tool.
  FOLIANT_REQUIRE_TOOLS("python3-xlrd");
  // Texts are printed as hex of their UTF-8 bytes, so non-ASCII text is compared byte for byte
  // regardless of the console's encoding.
  const auto result = xlstest::RunSystemPython(xlstest::XlrdFirstSheetOpener(true) + R"(
print(sheet.nrows, sheet.ncols)
for row, col in [(0, 0), (0, 4), (1, 0), (1, 1), (1, 2), (1, 3), (1, 4), (2, 0), (2, 1), (2, 2), (2, 3), (5, 0), (65535, 255)]:
    cell = sheet.cell(row, col)
    value = cell.value.encode('utf-8').hex() if isinstance(cell.value, str) else repr(cell.value)
    print(row, col, cell.ctype, value)
print(sorted(sheet.merged_cells))
for col in (0, 1, 3):
    info = sheet.colinfo_map[col]
    print('col', col, info.width, info.hidden)
print('row 0', sheet.rowinfo_map[0].height, 'row 1', sheet.rowinfo_map[1].height)
print('breaks', sheet.horizontal_page_breaks)
print('log', repr(log.getvalue()))
)",
                                               {path.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // xlrd cell types here: 1 for text, 2 for number, 4 for boolean; an empty log means xlrd gave no
  // warnings while reading.
  EXPECT_EQ(result.output, "65536 256\n"
                           "0 0 1 " + xlstest::TextHex("Name") + "\n"
                           "0 4 1 " + xlstest::TextHex("Link") + "\n"
                           "1 0 1 " + xlstest::TextHex(kUnicode) + "\n"
                           "1 1 2 1024.0\n"
                           "1 2 2 0.3333333333333333\n"
                           "1 3 2 2048.0\n"
                           "1 4 1 " + xlstest::TextHex("/tmp/" + kUnicode) + "\n"
                           "2 0 1 " + xlstest::TextHex("Name") + "\n"
                           "2 1 2 -5.0\n"
                           "2 2 2 7.0\n"
                           "2 3 4 1\n"
                           "5 0 1 " + xlstest::TextHex("merged") + "\n"
                           "65535 255 1 " + xlstest::TextHex("last") + "\n"
                           "[(0, 1, 5, 7), (5, 7, 0, 3)]\n"
                           "col 0 6000 0\n"
                           "col 1 2930 1\n"
                           "col 3 10000 0\n"
                           "row 0 600 row 1 255\n"
                           "breaks [(10, 0, 255)]\n"
                           "log ''\n");
}

} // namespace
} // namespace foliant
