// A folder's list written as a workbook keeps its bytes from one build to the next, and the
// outside readers read that same workbook as the grid holds it: Debian's xlrd and
// LibreOffice Calc see every cell of every row. LibreOffice does not run under the
// sanitizers' preload, so this program carries the no-sanitizer label.

#include "gridout/TCellGrid.h"
#include "tests/support/RequiredTools.h"
#include "tests/xlsAdapter/support/GridExportSetUp.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/gridexport/TGridExcelIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace foliant {
namespace {

namespace fs = std::filesystem;
using xlstest::Hyperlink;
using xlstest::TextHex;

// A folder's list as the program exports it, over several thousand rows: repeated and
// unique texts, names in Cyrillic, a text that crosses the string table's CONTINUE records
// in 8-bit characters and one that switches to 16-bit characters there, line breaks, empty
// cells and the hyperlink column.
struct FolderList {
  std::vector<std::vector<std::string>> cells; // the grid's texts; the last column's are formulas
  std::vector<std::vector<std::string>> shown; // what a reader shows: hyperlinks as their paths
};

FolderList MakeFolderList() {
  constexpr int kRows = 6000;
  FolderList list;
  list.cells.push_back({"Name", "Size", "Type", "Date Modified", "Attributes", "Hyperlinks"});
  list.shown.push_back(list.cells.back());
  for (int i = 0; i < kRows; ++i) {
    std::vector<std::string> texts(6);
    texts[0] = (i % 7 == 0 ? "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB_" : "IMG_") + std::to_string(i) + ".jpg";
    texts[1] = std::to_string((i * 7919) % 100000) + " KB";
    texts[2] = i % 3 == 0 ? "JPEG image" : "Text Document";
    texts[3] = std::to_string(1 + i % 28) + "/" + std::to_string(1 + i % 12) + "/2023 " + std::to_string(i % 24) + ":00";
    texts[4] = i % 5 == 0 ? "" : "A";
    const std::string path = "/home/user/" + texts[0];
    texts[5] = Hyperlink(path);
    if (i == 100) {
      texts[0] = std::string(9000, 'x');
    } else if (i == 200) {
      texts[0] = std::string(4999, 'y') + "\xE2\x82\xAC";
    } else if (i == 300) {
      texts[2] = "two\r\nlines";
    }
    std::vector<std::string> shown = texts;
    shown[5] = path;
    if (i == 300) {
      shown[2] = "two\nlines"; // a cell's CR LF is one line feed
    }
    list.cells.push_back(std::move(texts));
    list.shown.push_back(std::move(shown));
  }
  return list;
}

void FillFolderListGrid(TCellGrid& grid, const FolderList& list) {
  grid.SetColCount(6);
  grid.SetRowCount(static_cast<int>(list.cells.size()));
  std::vector<std::string_view> views(6);
  for (std::size_t r = 0; r < list.cells.size(); ++r) {
    for (std::size_t c = 0; c < 6; ++c) {
      views[c] = list.cells[r][c];
    }
    grid.SetRow(static_cast<int>(r), views);
    if (r > 0) {
      grid.SetCell(5, static_cast<int>(r), list.cells[r][5], ckFormula);
    }
  }
  FontSpec fixed = grid.FixedFont();
  fixed.style = fsBold;
  grid.SetFixedFont(fixed);
  grid.SetFixedColor(xlstest::kHeaderBack);
  grid.SetColor(clWhite);
  for (int c = 0; c < 6; ++c) {
    grid.SetColWidth(c, 60 + 20 * c);
  }
  grid.PrintSettings() = TPrintSettings::StagingGridDefaults();
}

// Every cell of the first sheet: "row col text HEX" or "row col empty"; anything else is
// printed as xlrd's cell type and value.
const char* kAllCellsReader = R"(
sheet = book.sheet_by_index(0)
print('size', sheet.nrows, sheet.ncols)
for row in range(sheet.nrows):
    for col in range(sheet.ncols):
        cell = sheet.cell(row, col)
        if cell.ctype == xlrd.XL_CELL_TEXT:
            print(row, col, 'text', cell.value.encode('utf-8').hex())
        elif cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
            print(row, col, 'empty')
        else:
            print(row, col, cell.ctype, repr(cell.value))
print('log', repr(log.getvalue()))
)";

// The lines of `actual` that differ from `expected` (at most a few, with their numbers).
std::string Differences(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  std::string differences;
  int shown = 0;
  for (std::size_t i = 0; i < std::max(expected.size(), actual.size()) && shown < 5; ++i) {
    const std::string want = i < expected.size() ? expected[i] : "(nothing)";
    const std::string got = i < actual.size() ? actual[i] : "(nothing)";
    if (want != got) {
      differences += "line " + std::to_string(i + 1) + ": expected " + want.substr(0, 120) + ", read " +
                     got.substr(0, 120) + "\n";
      ++shown;
    }
  }
  return differences;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

TEST(GridExportTest, AFolderListIsWrittenToTheSameBytesAsBefore) {
  FOLIANT_REQUIRE_TOOLS("python3-xlrd", "python3-olefile", "libreoffice-calc-nogui");
  const FolderList list = MakeFolderList();
  TCellGrid grid;
  FillFolderListGrid(grid, list);
  TGridExcelIO export_(&grid);
  xlstest::SetUpLikeTheProgram(export_);
  const fs::path folder = xlstest::TestFolder("folder-list");
  const fs::path file = folder / "list.xls";
  ASSERT_TRUE(export_.ExportToXls(file));
  const xlstest::Bytes bytes = xlstest::ReadFile(file);
  EXPECT_TRUE(xlstest::CheckCompoundFile(bytes).empty());
  // Any change of these bytes must be deliberate; the readers below check the new file.
  EXPECT_EQ(xlstest::Sha256Hex(bytes), "c3494e7dc61aac3cfd07a434907ba1e0a0702c5f28fbb545d0657d4e4da79a47");

  std::vector<std::string> expected = {
      "streams ['\\x05DocumentSummaryInformation', '\\x05SummaryInformation', 'Workbook']", "size 6001 6"};
  for (std::size_t r = 0; r < list.shown.size(); ++r) {
    for (std::size_t c = 0; c < 6; ++c) {
      const std::string& text = list.shown[r][c];
      expected.push_back(std::to_string(r) + " " + std::to_string(c) +
                         (text.empty() ? " empty" : " text " + TextHex(text)));
    }
  }
  expected.push_back("log ''");
  const xlstest::CommandResult xlrd =
      xlstest::RunSystemPython(xlstest::XlrdCheckedBookOpener() + kAllCellsReader, {file.string()});
  ASSERT_EQ(xlrd.exitCode, 0) << xlrd.output.substr(0, 2000);
  EXPECT_EQ(Differences(expected, Lines(xlrd.output)), "");

  ASSERT_EQ(xlstest::ConvertWithLibreOffice({file}, xlstest::kCsvAsShown, folder), "");
  const xlstest::Csv shown = xlstest::ReadCsv(folder / "list.csv");
  std::vector<std::string> shownLines;
  std::vector<std::string> expectedLines;
  for (std::size_t r = 0; r < std::max(shown.size(), list.shown.size()); ++r) {
    for (std::size_t c = 0; c < 6; ++c) {
      const auto cell = [r, c](const std::vector<std::vector<std::string>>& rows) {
        return r < rows.size() && c < rows[r].size() ? TextHex(rows[r][c]) : std::string("(none)");
      };
      expectedLines.push_back(std::to_string(r) + " " + std::to_string(c) + " " + cell(list.shown));
      shownLines.push_back(std::to_string(r) + " " + std::to_string(c) + " " + cell(shown));
    }
  }
  EXPECT_EQ(Differences(expectedLines, shownLines), "");
}

} // namespace
} // namespace foliant
