// The list workbook as LibreOffice reads and prints it: a list longer than a sheet is read
// whole across its sheets, and the printed page header (several lines) stays above the
// table. LibreOffice does not run under the sanitizers' preload: no-sanitizer label.

#include "gridout/TCellGrid.h"
#include "gridout/TPrintSettings.h"
#include "tests/support/RequiredTools.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/gridexport/TGridExcelIO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foliant {
namespace {

namespace fs = std::filesystem;

// A list grid as the program fills it: the header row, then one name and size per row.
void FillList(TCellGrid& grid, int names) {
  grid.SetColCount(2);
  grid.SetRowCount(names + 1);
  grid.SetFixedRows(1);
  grid.SetRow(0, std::vector<std::string_view>{"Name", "Size"});
  for (int i = 0; i < names; ++i) {
    const std::string name = "f" + std::to_string(i);
    grid.SetRow(i + 1, std::vector<std::string_view>{name, "1 KB"});
  }
}

void Export(const TCellGrid& grid, const fs::path& file) {
  TGridExcelIO xls(&grid);
  xls.SetGridStartRow(0);
  xls.SetGridStartCol(0);
  xls.Options().ExportCellFormats = false;
  ASSERT_TRUE(xls.ExportToXls(file));
  EXPECT_TRUE(xls.Warnings().empty());
}

TEST(GridExportOffice, AListLongerThanASheetIsReadWholeAcrossItsSheets) {
  FOLIANT_REQUIRE_TOOLS("libreoffice-calc-nogui");
  const fs::path folder = xlstest::TestFolder("office-sheets");
  TCellGrid grid;
  FillList(grid, 70000);
  Export(grid, folder / "long.xls");
  ASSERT_EQ(xlstest::ConvertWithLibreOffice({folder / "long.xls"}, "fods", folder), "");
  // Per sheet: its name, its first row, its first and last name and the rows with a name.
  const auto read = xlstest::RunSystemPython(R"py(
import sys, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
P = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}p'
for _, table in ET.iterparse(sys.argv[1]):
    if table.tag != T + 'table':
        continue
    names = []
    for row in table.iter(T + 'table-row'):
        cell = row.find(T + 'table-cell')
        text = ''.join(cell.find(P).itertext()) if cell is not None and cell.find(P) is not None else ''
        if text:
            names.append(text)
    print(table.get(T + 'name'), names[0], names[1], names[-1], len(names) - 1)
    table.clear()
)py",
                                             {(folder / "long.fods").string()});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  EXPECT_EQ(read.output, "Sheet1 Name f0 f65534 65535\nSheet2 Name f65535 f69999 4465\n");
}

TEST(GridExportOffice, ThePrintedPageHeaderStaysAboveTheTable) {
  FOLIANT_REQUIRE_TOOLS("libreoffice-calc-nogui");
  const fs::path folder = xlstest::TestFolder("office-header");
  TCellGrid grid;
  FillList(grid, 40);
  // The page setup of the list outputs: three underlined 18-point title lines.
  TPrintSettings& print = grid.PrintSettings();
  print = TPrintSettings::StagingGridDefaults();
  print.HeaderFont.size = 18;
  print.HeaderFont.style = fsUnderline;
  print.Title = ppTopLeft;
  print.TitleLines = {"FoliantPro", "Music", "/home/user/Music"};
  Export(grid, folder / "header.xls");
  ASSERT_EQ(xlstest::ConvertWithLibreOffice({folder / "header.xls"}, "pdf", folder), "");
  // The lowest point of the header's last line and the highest of the table's first row.
  const auto read = xlstest::RunSystemPython(R"py(
import re, subprocess, sys
page = subprocess.run(['pdftotext', '-bbox', '-f', '1', '-l', '1', sys.argv[1], '-'],
                      capture_output=True, text=True, check=True).stdout
words = {w[4]: (float(w[1]), float(w[3])) for w in
         re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', page)}
print('header ends', words['/home/user/Music'][1] < words['Name'][0], words['/home/user/Music'][1], words['Name'][0])
)py",
                                             {(folder / "header.pdf").string()});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  EXPECT_TRUE(read.output.starts_with("header ends True ")) << read.output;
}

} // namespace
} // namespace foliant
