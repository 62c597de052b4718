// Workbooks other programs wrote: Debian's xlwt (written here, at test time) and
// LibreOffice (committed fixtures). Each is opened, read, edited (rows and columns
// inserted and deleted, a sheet copied) and saved; olefile checks the container and
// xlrd reads the cells, names, merged areas and notes, and decodes every formula with its
// own decoder.

#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/facade/TXLSFile.h"
#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(FOLIANT_SOURCE_DIR) / "tests" / "xlsAdapter" / "fixtures";

// What xlrd (and olefile) make of a workbook: the sheets, every non-empty cell of each
// ("cell" sheet row column type value), every formula as xlrd decodes its tokens
// ("formula" sheet row column text), names, merged areas and notes. Cell types: 1 text,
// 2 number, 3 date, 4 boolean, 5 error.
const std::string kXlrdReport = R"(
import io, struct, sys, xlrd, olefile
from xlrd import formula as fm
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
stream = ole.openstream('Workbook').read()
ole.close()
log = io.StringIO()
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=log)
for index, sheet in enumerate(book.sheets()):
    print('sheet', index, sheet.name, sheet.visibility)
    for row in range(sheet.nrows):
        for col in range(sheet.ncols):
            cell = sheet.cell(row, col)
            if cell.ctype not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                print('cell', index, row, col, cell.ctype, repr(cell.value))
    for area in sheet.merged_cells:
        print('merged', index, area)
    for (row, col), note in sorted(sheet.cell_note_map.items()):
        print('note', index, row, col, repr(note.text))
sheet, pos = -1, 0
while pos + 4 <= len(stream):
    kind, size = struct.unpack_from('<HH', stream, pos)
    body = stream[pos + 4:pos + 4 + size]
    if kind == 0x0809 and struct.unpack_from('<H', body, 2)[0] == 0x10:
        sheet += 1
    if kind == 0x0006:
        row, col = struct.unpack_from('<HH', body)
        length = struct.unpack_from('<H', body, 20)[0]
        print('formula', sheet, row, col, fm.decompile_formula(book, body[22:22 + length], length, fm.FMLA_TYPE_CELL,
                                                                 browx=row, bcolx=col))
    pos += 4 + size
for name in book.name_obj_list:
    text = fm.decompile_formula(book, name.raw_formula, len(name.raw_formula), fm.FMLA_TYPE_NAME)
    print('name', name.name, name.scope, text)
print('log', repr(log.getvalue()))
)";

// The lines of the report that start with Kind.
std::vector<std::string> Lines(const std::string& report, std::string_view kind) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(std::string(kind) + " ")) {
      lines.push_back(line);
    }
  }
  return lines;
}

class XlsForeignWorkbooks : public ::testing::Test {
protected:
  void SetUp() override {
    FOLIANT_REQUIRE_TOOLS("python3-xlrd", "python3-olefile");
  }

  std::string Report(const fs::path& path) {
    const auto result = xlstest::RunSystemPython(kXlrdReport, {path.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
  }

  // Opens Source, lets Edit change it, saves it as Name in Folder; our reader opens the
  // saved file again.
  template <typename Edit>
  fs::path EditAndSave(const fs::path& source, const std::string& folder, Edit edit) {
    const fs::path saved = xlstest::TestFolder(folder) / "edited.xls";
    TXLSFile file;
    file.CreateWorkbook();
    file.OpenFile(source);
    edit(file);
    file.Save(false, saved, nullptr);
    reopened.CreateWorkbook();
    reopened.OpenFile(saved);
    return saved;
  }

  TXLSFile reopened;
};

// Formulas, dates, a merged area and rows of numbers that xlwt packs into MULRK records.
const std::string kXlwtWorkbook = R"(
import sys, datetime, xlwt
book = xlwt.Workbook()
sheet = book.add_sheet('Numbers')
other = book.add_sheet('Other')
other.write(0, 0, 7)
for col in range(6):
    sheet.write(0, col, col * 1.5)
    sheet.write(1, col, 100 + col)
sheet.write(2, 0, xlwt.Formula('SUM(A1:F1)'))
sheet.write(2, 1, xlwt.Formula('A2*2+B2'))
sheet.write(2, 2, xlwt.Formula('IF(A1>0;"pos";"neg")'))
sheet.write(2, 3, xlwt.Formula('SUM(C1:D2)'))
sheet.write(3, 0, datetime.date(2024, 2, 29), xlwt.easyxf(num_format_str='yyyy-mm-dd'))
sheet.write(3, 1, datetime.datetime(2024, 2, 29, 13, 45), xlwt.easyxf(num_format_str='dd.mm.yyyy hh:mm'))
sheet.write_merge(5, 6, 0, 2, 'Merged')
sheet.write(7, 0, xlwt.Formula('Other!A1*3'))
book.save(sys.argv[1])
)";

TEST_F(XlsForeignWorkbooks, AnXlwtWorkbookIsReadEditedAndSaved) {
  FOLIANT_REQUIRE_TOOLS("python3-xlwt");
  const fs::path source = xlstest::TestFolder("foreign-xlwt") / "xlwt.xls";
  const auto written = xlstest::RunSystemPython(kXlwtWorkbook, {source.string()});
  ASSERT_EQ(written.exitCode, 0) << written.output;

  const fs::path saved = EditAndSave(source, "foreign-xlwt-edited", [](TXLSFile& file) {
    // What xlwt wrote, as our reader sees it.
    EXPECT_EQ(file.GetSheetCount(), 2);
    EXPECT_EQ(file.GetCellValue(1, 6), TXlsValue::Double(7.5));
    EXPECT_EQ(file.GetCellValue(2, 4), TXlsValue::Double(103));
    EXPECT_EQ(file.GetCellFormula(3, 3), "=IF(A1>0,\"pos\",\"neg\")");
    EXPECT_EQ(file.GetCellFormula(8, 1), "='Other'!A1*3");
    EXPECT_EQ(file.GetFormatList(file.GetCellFormat(4, 2)).Format, "dd.mm.yyyy hh:mm");
    TColor color = 0;
    EXPECT_EQ(file.FormatValue(file.GetCellValue(4, 2), "dd.mm.yyyy hh:mm", color), "29.02.2024 13:45");
    ASSERT_EQ(file.GetCellMergedListCount(), 1);
    EXPECT_EQ(file.GetCellMergedList(0), (TXlsCellRange{1, 6, 3, 7}));
    // Column B goes, a copy of row 1 comes before row 2, and the sheet is copied.
    file.DeleteCols(2, 1);
    file.InsertAndCopyRows(1, 1, 2, 1, false);
    file.InsertAndCopySheets(1, 3, 1);
  });
  EXPECT_EQ(reopened.GetCellFormula(4, 1), "=SUM(A1:E1)");
  EXPECT_EQ(reopened.GetCellFormula(4, 3), "=SUM(B1:C3)");

  const std::string report = Report(saved);
  // A sheet copy is named after the base text "Sheet".
  EXPECT_EQ(Lines(report, "sheet"), (std::vector<std::string>{"sheet 0 Numbers 0", "sheet 1 Other 0",
                                                                "sheet 2 Sheet 0"}));
  EXPECT_EQ(Lines(report, "formula"),
            (std::vector<std::string>{"formula 0 3 0 SUM(A1:E1)", "formula 0 3 1 IF(A1>0.0,\"pos\",\"neg\")",
                                      "formula 0 3 2 SUM(B1:C3)", "formula 0 8 0 Other!A1:A1*3.0",
                                      "formula 2 3 0 SUM(A1:E1)", "formula 2 3 1 IF(A1>0.0,\"pos\",\"neg\")",
                                      "formula 2 3 2 SUM(B1:C3)", "formula 2 8 0 Other!A1:A1*3.0"}));
  // Row 1 copied, column B gone; the formulas' results computed by our engine.
  const std::vector<std::string> cells = Lines(report, "cell");
  for (const std::string expected : {"cell 0 0 4 2 7.5", "cell 0 1 4 2 7.5", "cell 0 2 4 2 105.0",
                                     "cell 0 3 0 2 21.0", "cell 0 3 1 1 'neg'", "cell 0 3 2 2 220.0",
                                     "cell 0 4 0 3 45351.0", "cell 0 6 0 1 'Merged'", "cell 0 8 0 2 21.0",
                                     "cell 2 3 0 2 21.0", "cell 2 8 0 2 21.0"}) {
    EXPECT_NE(std::find(cells.begin(), cells.end(), expected), cells.end()) << expected << "\n" << report;
  }
  EXPECT_EQ(Lines(report, "merged"), (std::vector<std::string>{"merged 0 (6, 8, 0, 2)", "merged 2 (6, 8, 0, 2)"}));
  EXPECT_EQ(Lines(report, "log"), std::vector<std::string>{"log ''"});
}

TEST_F(XlsForeignWorkbooks, ALibreOfficeWorkbookWithObjectsIsReadEditedAndSaved) {
  const fs::path saved = EditAndSave(kFixtures / "lo-objects.xls", "foreign-libreoffice", [](TXLSFile& file) {
    ASSERT_EQ(file.GetSheetCount(), 2);
    // The shared formulas come out as one formula per cell.
    EXPECT_EQ(file.GetCellFormula(4, 3), "=B4*2");
    EXPECT_EQ(file.GetCellFormula(4, 4), "=SUM($B$2:B4)");
    EXPECT_EQ(file.GetCellComment(3, 1), "Checked by hand");
    ASSERT_EQ(file.GetRangeCount(), 1);
    EXPECT_EQ(file.GetRangeName(1), "Counts");
    file.SetActiveSheet(2);
    EXPECT_EQ(file.GetActiveSheetVisible(), 1);  // hidden
    file.SetActiveSheet(1);
    // The sheet is copied; then, on the first, a copy of row 2 goes before row 2, column
    // A (with the comment) is deleted and a copy of the new column A inserted.
    file.InsertAndCopySheets(1, 3, 1);
    file.InsertAndCopyRows(2, 2, 2, 1, false);
    file.DeleteCols(1, 1);
    file.InsertAndCopyCols(1, 1, 1, 1, false);
  });
  // The name over B2:B7 moved down with the rows: a row came in at its first row.
  EXPECT_EQ(reopened.GetRangeC1(1), 2);
  EXPECT_EQ(reopened.GetRangeR1(1), 3);
  EXPECT_EQ(reopened.GetRangeR2(1), 8);

  const std::string report = Report(saved);
  EXPECT_EQ(Lines(report, "sheet"), (std::vector<std::string>{"sheet 0 Objects 0", "sheet 1 Secret 1",
                                                                "sheet 2 Sheet 0"}));
  // A global name over the copied sheet gets a local copy on the copy.
  EXPECT_EQ(Lines(report, "name"), (std::vector<std::string>{"name Counts -1 Objects!$B$3:$B$8",
                                                               "name Counts 2 Sheet!$B$2:$B$7"}));
  EXPECT_EQ(Lines(report, "note"), std::vector<std::string>{"note 2 2 0 'Checked by hand'"});
  const std::vector<std::string> formulas = Lines(report, "formula");
  const std::vector<std::string> cells = Lines(report, "cell");
  for (const std::string expected : {
           "formula 0 4 2 B5*2.0", "formula 0 7 3 SUM($B$3:B8)", "formula 0 9 1 Secret!A1:A1+1.0",
           "formula 2 3 2 B4*2.0", "formula 2 3 3 SUM($B$2:B4)",
           // The copy of row 2 reads its rows where the insertion put them.
           "formula 0 1 3 SUM($B$3:B2)",
           // A copy one column left of =Secret!A1+1 points before column A.
           "formula 0 9 0 (?)+1.0"}) {
    EXPECT_NE(std::find(formulas.begin(), formulas.end(), expected), formulas.end()) << expected << "\n" << report;
  }
  for (const std::string expected : {"cell 0 4 2 2 40.0", "cell 0 7 3 2 135.0", "cell 0 1 3 2 20.0",
                                     "cell 0 9 1 2 42.0", "cell 0 9 0 5 23", "cell 1 0 0 2 41.0"}) {
    EXPECT_NE(std::find(cells.begin(), cells.end(), expected), cells.end()) << expected << "\n" << report;
  }
  EXPECT_EQ(Lines(report, "log"), std::vector<std::string>{"log ''"});
}

} // namespace
} // namespace foliant
