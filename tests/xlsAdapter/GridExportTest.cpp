// The staging grid written as a workbook: Debian's xlrd reads every cell exactly (names
// that look like formulas, markup, numbers or dates stay text; the hyperlink column is made
// of formulas with their results), the header row's font and colours, widths, merged cells,
// and logs nothing; olefile finds no defect; existing files are replaced only when asked,
// and never lost on failure; a sheet's limits cut the grid with a warning.

#include "gridout/TCellGrid.h"
#include "tests/xlsAdapter/support/GridExportSetUp.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/facade/TXLSFile.h"
#include "xlsAdapter/formula/FormulaTokens.h"
#include "xlsAdapter/gridexport/TGridExcelIO.h"
#include "xlsAdapter/gridexport/TGridWorkbook.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace foliant {
namespace {

namespace fs = std::filesystem;
using xlstest::Hyperlink;
using xlstest::kHeaderBack;
using xlstest::SetUpLikeTheProgram;
using xlstest::TextHex;

const std::string kLongPath = "/home/ann/" + std::string(290, 'd') + "/x.txt"; // 300 characters
const std::string kQuotedPath = "/d/a \"quoted\" name.txt";
const TColor kHeaderText = 0x00000080;  // maroon

// A grid as the list fill makes it: a header row in its own look, then one row per file
// with its name, size and hyperlink formula.
void FillListGrid(TCellGrid& grid) {
  const std::vector<std::vector<std::string>> rows = {
      {"Name", "Size", "Hyperlinks"},
      {"\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB \xE2\x82\xAC.txt", "1 KB", Hyperlink("/d/\xD1\x84.txt")},  // файл €.txt
      {"=1+1", "1,234", Hyperlink(kQuotedPath)},
      {"<b>x</b>", "12%", Hyperlink(kLongPath)},
      {"TRUE", "0012", "=HYPERLINK(\"http://x\",\"Invoice\")"},
      {"two\r\nlines", "13/12/2026", "plain text"},
  };
  grid.SetColCount(3);
  grid.SetRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < grid.RowCount(); ++r) {
    for (int c = 0; c < 3; ++c) {
      const bool formula = r > 0 && c == 2 && rows[r][c].starts_with('=');
      grid.SetCell(c, r, rows[r][c], formula ? ckFormula : ckText);
    }
  }
  FontSpec fixed = grid.FixedFont();
  fixed.style = fsBold;
  fixed.color = kHeaderText;
  fixed.size = 12;
  grid.SetFixedFont(fixed);
  grid.SetFixedColor(kHeaderBack);
  grid.SetColor(clWhite);
  grid.SetColWidth(0, 180);
  grid.SetColWidth(1, 72);
  grid.SetColWidth(2, 400);
}

const char* kReader = R"(
for sheet in book.sheets():
    print('sheet', sheet.name.encode('utf-8').hex(), sheet.nrows, sheet.ncols)
    for row in range(min(sheet.nrows, 8)):
        for col in range(sheet.ncols):
            cell = sheet.cell(row, col)
            value = cell.value.encode('utf-8').hex() if cell.ctype == xlrd.XL_CELL_TEXT else repr(cell.value)
            print('cell', row, col, cell.ctype, value)
    for col, info in sorted(sheet.colinfo_map.items()):
        print('width', col, info.width, info.hidden)
    for merged in sorted(sheet.merged_cells):
        print('merged', *merged)
    for col in range(sheet.ncols):
        xf = book.xf_list[sheet.cell_xf_index(0, col)]
        font = book.font_list[xf.font_index]
        print('header', col, font.name, font.height, font.bold, book.colour_map.get(font.colour_index),
              xf.background.fill_pattern, book.colour_map.get(xf.background.pattern_colour_index))
print('log', repr(log.getvalue()))
)";

std::string Read(const fs::path& file) {
  const xlstest::CommandResult result =
      xlstest::RunSystemPython(xlstest::XlrdCheckedBookOpener() + kReader, {file.string()});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return result.output;
}

bool Has(const std::string& output, const std::string& line) { return output.find(line + "\n") != std::string::npos; }

class GridExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    FillListGrid(grid);
    SetUpLikeTheProgram(xls);
    xls.Events().OnConfirmOverwrite = [this](const std::string& question, const fs::path&) {
      questions.push_back(question);
      return answer;
    };
  }

  fs::path folder = xlstest::TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  TCellGrid grid;
  TGridExcelIO xls{&grid};
  std::vector<std::string> questions;
  bool answer = true;
};

TEST_F(GridExportTest, OutsideReadersReadEveryCellAsTheGridHoldsIt) {
  const fs::path file = folder / "list.xls";
  ASSERT_TRUE(xls.ExportToXls(file));
  // The long path's formula is refused by the format: it is written as text, and said so.
  EXPECT_EQ(xls.Warnings(), std::vector<std::string>{"1 formula(s) could not be stored as formulas and were written as text."});
  EXPECT_TRUE(xlstest::CheckCompoundFile(xlstest::ReadFile(file)).empty());
  const std::string out = Read(file);
  EXPECT_TRUE(Has(out, "sheet " + TextHex("Sheet1") + " 6 3")) << out;
  // Text cells stay text, whatever they look like; CR LF becomes one line feed.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"0 0", "Name"},
      {"1 0", "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB \xE2\x82\xAC.txt"},
      {"2 0", "=1+1"},
      {"2 1", "1,234"},
      {"3 0", "<b>x</b>"},
      {"3 1", "12%"},
      {"4 0", "TRUE"},
      {"4 1", "0012"},
      {"5 0", "two\nlines"},
      {"5 1", "13/12/2026"},
      {"5 2", "plain text"},
  };
  for (const auto& [at, text] : texts) {
    EXPECT_TRUE(Has(out, "cell " + at + " 1 " + TextHex(text))) << at << "\n" << out;
  }
  // The hyperlink formulas read as what they show; a path too long for a formula is text.
  for (const auto& [at, text] : std::vector<std::pair<std::string, std::string>>{
           {"1 2", "/d/\xD1\x84.txt"}, {"2 2", kQuotedPath}, {"3 2", kLongPath}, {"4 2", "Invoice"}}) {
    EXPECT_TRUE(Has(out, "cell " + at + " 1 " + TextHex(text))) << at << "\n" << out;
  }
  EXPECT_TRUE(Has(out, "width 0 6510 0")) << out;   // (180 - 2) x 256 / 7
  EXPECT_TRUE(Has(out, "width 1 2560 0")) << out;   // (72 - 2) x 256 / 7
  EXPECT_TRUE(Has(out, "header 0 Arial 240 1 (128, 0, 0) 1 (153, 204, 255)")) << out;
  EXPECT_TRUE(Has(out, "log ''")) << out;

  // Our own reader: formulas exactly where the grid has formula cells.
  TXLSFile reread;
  reread.CreateWorkbook();
  reread.OpenFile(file);
  EXPECT_EQ(reread.GetCellFormula(2, 3), Hyperlink("/d/\xD1\x84.txt"));
  EXPECT_EQ(reread.GetCellFormula(3, 3), Hyperlink(kQuotedPath));
  EXPECT_EQ(reread.GetCellFormula(5, 3), "=HYPERLINK(\"http://x\",\"Invoice\")");
  EXPECT_EQ(reread.GetCellFormula(4, 3), "");
  EXPECT_EQ(reread.GetCellFormula(3, 1), "");
  EXPECT_EQ(reread.GetCellValue(4, 3), TXlsValue::Text(kLongPath));
}

TEST_F(GridExportTest, AnExistingFileIsReplacedOnlyAsTheOverwriteModeSays) {
  // A "%" in the name is part of the name, never a format.
  const fs::path file = folder / "100% a%s b%d.xls";
  struct Case {
    TOverwriteMode mode;
    bool yes;
    bool written;
    bool asked;
  };
  for (const Case& c : {Case{omAlways, false, true, false}, Case{omWarn, true, true, true},
                        Case{omWarn, false, false, true}}) {
    xlstest::WriteFile(file, {'o', 'l', 'd'});
    questions.clear();
    answer = c.yes;
    xls.Options().ExportOverwrite = c.mode;
    EXPECT_EQ(xls.ExportToXls(file), c.written) << int(c.mode) << c.yes;
    if (c.asked) {
      EXPECT_EQ(questions, std::vector<std::string>{"File " + file.string() + " already exists\rOk to overwrite ?"});
    } else {
      EXPECT_TRUE(questions.empty());
    }
    if (c.written) {
      EXPECT_TRUE(Has(Read(file), "cell 0 0 1 " + TextHex("Name")));
    } else {
      EXPECT_EQ(xlstest::ReadFile(file), (xlstest::Bytes{'o', 'l', 'd'}));
    }
  }
}

TEST_F(GridExportTest, WithOmNeverTheGridIsAddedToTheExistingWorkbook) {
  const fs::path file = folder / "book.xls";
  {
    TXLSFile book(true);
    book.CreateWorkbook();
    book.NewFile(1);
    book.SetActiveSheetName("Data");
    book.SetCellValue(1, 1, TXlsValue::Text("kept"));
    book.Save(false, file, nullptr);
  }
  xls.Options().ExportOverwrite = omNever;
  ASSERT_TRUE(xls.ExportToXls(file));
  EXPECT_TRUE(questions.empty());
  const std::string out = Read(file);
  EXPECT_TRUE(Has(out, "sheet " + TextHex("Data") + " 1 1")) << out;
  EXPECT_TRUE(Has(out, "cell 0 0 1 " + TextHex("kept"))) << out;
  EXPECT_TRUE(Has(out, "sheet " + TextHex("Sheet") + " 6 3")) << out;
  EXPECT_TRUE(Has(out, "log ''")) << out;
  TXLSFile reread;
  reread.CreateWorkbook();
  reread.OpenFile(file);
  EXPECT_EQ(reread.GetActiveSheet(), 1);
  // Into a sheet of its own name, which is cleared first.
  ASSERT_TRUE(xls.ExportToXls(file, "data"));
  const std::string again = Read(file);
  EXPECT_TRUE(Has(again, "sheet " + TextHex("data") + " 6 3")) << again;
  EXPECT_FALSE(Has(again, "cell 0 0 1 " + TextHex("kept"))) << again;
}

TEST_F(GridExportTest, AFailedExportLeavesTheOldFileAsItWas) {
  // omNever reads the existing file: one that is no workbook stops the export.
  const fs::path text = folder / "notes.xls";
  xlstest::WriteFile(text, {'n', 'o', 't', 'e', 's'});
  xls.Options().ExportOverwrite = omNever;
  EXPECT_THROW(xls.ExportToXls(text), EExcelException);
  EXPECT_EQ(xlstest::ReadFile(text), (xlstest::Bytes{'n', 'o', 't', 'e', 's'}));
  // A folder that cannot be written to, or does not exist.
  xls.Options().ExportOverwrite = omAlways;
  EXPECT_THROW(xls.ExportToXls(folder / "missing" / "list.xls"), std::exception);
  EXPECT_FALSE(fs::exists(folder / "missing"));
  const fs::path locked = folder / "locked";
  fs::create_directories(locked);
  xlstest::WriteFile(locked / "list.xls", {'o', 'l', 'd'});
  ::chmod(locked.c_str(), 0500);
  if (::geteuid() != 0) {
    EXPECT_THROW(xls.ExportToXls(locked / "list.xls"), std::exception);
    EXPECT_EQ(xlstest::ReadFile(locked / "list.xls"), (xlstest::Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
  }
  ::chmod(locked.c_str(), 0700);
  // No grid at all.
  TGridExcelIO none;
  EXPECT_THROW(none.ExportToXls(folder / "none.xls"), EExcelException);
  EXPECT_FALSE(fs::exists(folder / "none.xls"));
}

const char* kSizeReader = R"(
import io, sys, xlrd
log = io.StringIO()
book = xlrd.open_workbook(sys.argv[1], logfile=log, on_demand=True)
sheet = book.sheet_by_index(0)
print('size', sheet.nrows, sheet.ncols)
print('last', sheet.cell_value(sheet.nrows - 1, 0), sheet.cell_value(0, sheet.ncols - 1))
print('log', repr(log.getvalue()))
)";

// A grid of one text per row and column, "r<row>c<col>".
void FillBigGrid(TCellGrid& grid, int rows, int cols) {
  grid.SetColCount(cols);
  grid.SetRowCount(rows);
  std::vector<std::string> texts(static_cast<std::size_t>(cols));
  std::vector<std::string_view> views(texts.size());
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      texts[static_cast<std::size_t>(c)] = "r" + std::to_string(r) + "c" + std::to_string(c);
      views[static_cast<std::size_t>(c)] = texts[static_cast<std::size_t>(c)];
    }
    grid.SetRow(r, views);
  }
}

TEST_F(GridExportTest, ASheetHoldsAtMost65536RowsAnd256Columns) {
  struct Case {
    int rows;
    int cols;
    std::string size;
    std::string last;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {65536, 2, "size 65536 2", "last r65535c0 r0c1", {}},
      // The row past the first sheet goes on in a second one (read in the list outputs' tests).
      {65537, 1, "size 65536 1", "last r65535c0 r0c0", {}},
      {2, 300, "size 2 256", "last r1c0 r0c255",
       {"An Excel 97-2003 sheet holds at most 256 columns: only the first 256 of the 300 columns were written."}},
  };
  for (const Case& c : cases) {
    TCellGrid big;
    FillBigGrid(big, c.rows, c.cols);
    TGridExcelIO export_(&big);
    SetUpLikeTheProgram(export_);
    const fs::path file = folder / ("big" + std::to_string(c.rows) + ".xls");
    ASSERT_TRUE(export_.ExportToXls(file));
    EXPECT_EQ(export_.Warnings(), c.warnings);
    const xlstest::CommandResult read = xlstest::RunSystemPython(kSizeReader, {file.string()});
    EXPECT_EQ(read.output, c.size + "\n" + c.last + "\nlog ''\n") << c.rows;
  }
}

TEST_F(GridExportTest, SheetNamesAreCutOnACharacterBoundaryToMakeRoomForTheirNumber) {
  TCellGrid big;
  FillBigGrid(big, 65537, 1);
  const std::string cyrillic20 = "\xD0\xA1\xD0\xBF\xD0\xB8\xD1\x81\xD0\xBE\xD0\xBA_\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD0\xBE"
                                 "\xD0\xB2_\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB8_";  // Список_файлов_папки_
  std::string cyrillic40;
  for (int i = 0; i < 40; ++i) cyrillic40 += "\xD0\xAF";  // Я
  // 28 letters, then a character outside the BMP (two UTF-16 units) across the 29-unit cut.
  const std::string astral = std::string(28, 'a') + "\xF0\x9F\x93\x81" + "zz";  // 📁
  struct NameCase {
    std::string name;
    std::string first;
    std::string second;
  };
  std::string cyrillic31, cyrillic29;
  for (int i = 0; i < 31; ++i) cyrillic31 += "\xD0\xAF";
  for (int i = 0; i < 29; ++i) cyrillic29 += "\xD0\xAF";
  const NameCase cases[] = {
      {cyrillic20, cyrillic20, cyrillic20 + " 2"},
      {cyrillic40, cyrillic31, cyrillic29 + " 2"},
      {astral, std::string(28, 'a') + "\xF0\x9F\x93\x81" + "z", std::string(28, 'a') + " 2"},
  };
  const char* names = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], on_demand=True)
print(' '.join(name.encode('utf-8').hex() for name in book.sheet_names()))
)";
  int n = 0;
  for (const NameCase& c : cases) {
    TGridExcelIO export_(&big);
    SetUpLikeTheProgram(export_);
    const fs::path file = folder / ("named" + std::to_string(++n) + ".xls");
    ASSERT_TRUE(export_.ExportToXls(file, c.name));
    const xlstest::CommandResult read = xlstest::RunSystemPython(names, {file.string()});
    EXPECT_EQ(read.output, TextHex(c.first) + " " + TextHex(c.second) + "\n") << c.name;
  }
}

} // namespace
} // namespace foliant
