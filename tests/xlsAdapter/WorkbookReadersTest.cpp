// A workbook made from the template and edited the way the export and its users do (texts,
// numbers, a formula, a merged title, a note, a hyperlink, a picture, rows copied above the
// data, a copied and a new sheet), saved into a copy of the template's container: Debian's
// xlrd reads every sheet, value, merged area, hyperlink and note exactly and logs nothing,
// olefile finds no defect, and our own reader gets it all back.

#include "tests/xlsAdapter/WorkbookTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

const THyperLink kLink{THyperLinkType::Url, "Foliant site", "", "", "https://example.org/foliant", "Open the site"};
const std::vector<std::uint8_t> kPicture = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3, 4, 5, 6};
const std::string kUnicode = "\xD0\x96\xE6\xBC\xA2\xF0\x9F\x98\x80";  // Ж漢😀
const std::string kNote = "Size note \xC3\xA9";

void SetText(TWorkSheet& sheet, std::int64_t row, std::int64_t col, const std::string& text) {
  sheet.CellList().SetValue(row, col, TXlsCellValue{TXlsValue::Text(text), -1, false}, false);
}

void SetNumber(TWorkSheet& sheet, std::int64_t row, std::int64_t col, double value) {
  sheet.CellList().SetValue(row, col, TXlsCellValue{TXlsValue::Double(value), -1, false}, false);
}

// The edits, then the saved container.
xlstest::Bytes MakeEditedWorkbook() {
  xlstest::TemplateWorkbook t;
  TWorkSheet& sheet = t.Sheet();
  SetText(sheet, 0, 0, "Name");
  SetText(sheet, 0, 1, "Size");
  SetText(sheet, 1, 0, "alpha \xC3\xA9");
  SetNumber(sheet, 1, 1, 10);
  SetText(sheet, 2, 0, kUnicode);
  SetNumber(sheet, 2, 1, 20.5);
  SetText(sheet, 3, 0, "gamma");
  sheet.CellList().SetFormula(3, 1, "=SUM(B2:B3)", TXlsValue::Double(30.5));
  SetText(sheet, 5, 0, "merged title");
  sheet.MergeCells(5, 0, 5, 2);
  sheet.AddComment(1, 1, xlstest::ImageBox(2, 0, 4, 4), kNote);
  sheet.HLinks().Add(THLinkRecord::CreateNew({0, 3, 0, 3}, kLink));
  sheet.AddImage(kPicture, TXlsPictureType::Png, xlstest::ImageBox(4, 1, 6, 7, "logo.png"), 0);

  // The header row copied twice above itself: the data moves two rows down.
  t.workbook.InsertAndCopyRows(0, TRowsColsCopy{0, 0, 0, 2, 0, 0, 0, 0}, false);
  t.workbook.InsertAndCopySheets(0, 1, 1);
  t.workbook.RenameSheet(1, "Copy");
  t.workbook.InsertAndCopySheets(-1, 2, 1);
  t.workbook.RenameSheet(2, "Empty");
  SetText(t.Sheet(2), 0, 0, "new");
  return xlstest::SaveWorkbook(t.workbook, XlsTemplateResource());
}

// What a reader must find on the edited sheet and on its copy.
std::string ExpectedSheet(const std::string& name) {
  std::string text = "sheet " + xlstest::TextHex(name) + " 8 3\n";
  for (int row = 0; row < 3; ++row) {
    text += "cell " + std::to_string(row) + " 0 1 " + xlstest::TextHex("Name") + "\n";
    text += "cell " + std::to_string(row) + " 1 1 " + xlstest::TextHex("Size") + "\n";
  }
  text += "cell 3 0 1 " + xlstest::TextHex("alpha \xC3\xA9") + "\ncell 3 1 2 10.0\n";
  text += "cell 4 0 1 " + xlstest::TextHex(kUnicode) + "\ncell 4 1 2 20.5\n";
  text += "cell 5 0 1 " + xlstest::TextHex("gamma") + "\n";
  text += "formula 5 1\n";
  text += "cell 7 0 1 " + xlstest::TextHex("merged title") + "\n";
  text += "merged 7 8 0 3\n";
  text += "link 5 5 0 0 url https://example.org/foliant Foliant site Open the site\n";
  text += "note 3 1 " + xlstest::TextHex(kNote) + "\n";
  return text;
}

const char* kReaderScript = R"(
for sheet in book.sheets():
    print('sheet', sheet.name.encode('utf-8').hex(), sheet.nrows, sheet.ncols)
    for row in range(sheet.nrows):
        for col in range(sheet.ncols):
            cell = sheet.cell(row, col)
            if cell.ctype == xlrd.XL_CELL_EMPTY or cell.ctype == xlrd.XL_CELL_BLANK:
                continue
            if row == 5 and col == 1 and sheet.name != 'Empty':
                print('formula', row, col)
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                print('cell', row, col, cell.ctype, cell.value.encode('utf-8').hex())
            else:
                print('cell', row, col, cell.ctype, repr(cell.value))
    for merged in sorted(sheet.merged_cells):
        print('merged', *merged)
    print_objects(sheet)
print('log', repr(log.getvalue()))
)";

TEST(XlsWorkbookReaders, EditedWorkbookIsReadExactlyByOutsideReaders) {
  const xlstest::Bytes file = MakeEditedWorkbook();
  EXPECT_TRUE(xlstest::CheckCompoundFile(file).empty());

  // Our own reader.
  TWorkbook reread;
  xlstest::LoadWorkbook(reread, file);
  ASSERT_EQ(reread.SheetCount(), 3u);
  for (const std::int32_t index : {0, 1}) {
    TWorkSheet& sheet = reread.GetWorkSheets(index);
    EXPECT_EQ(sheet.CellList().GetValue(4, 0).Value, TXlsValue::Text(kUnicode));
    ASSERT_NE(sheet.Notes().Find(3, 1), nullptr) << index;
    EXPECT_EQ(sheet.Notes().Find(3, 1)->GetText(), kNote);
    ASSERT_EQ(sheet.HLinks().Count(), 1u);
    EXPECT_EQ(sheet.HLinks().Items(0)->GetHyperLink(), kLink);
    ASSERT_EQ(sheet.Drawing().DrawingCount(), 1u);
    EXPECT_EQ(sheet.Drawing().GetAnchor(0).Row1, 3);
    EXPECT_EQ(sheet.GetDrawingRow(0), 3);
    EXPECT_EQ(sheet.GetDrawingName(0), "logo.png");
    TMemoryByteSink picture;
    TXlsPictureType type{};
    sheet.Drawing().GetPicture(0, picture, type);
    EXPECT_EQ(picture.Bytes(), kPicture);
    EXPECT_EQ(sheet.Ranges().CellMergedBounds(7, 2), (TXlsCellRange{0, 7, 2, 7}));
  }

  FOLIANT_REQUIRE_TOOLS("python3-xlrd", "python3-olefile");
  const auto path = xlstest::TestFolder("workbook-readers") / "edited.xls";
  xlstest::WriteFile(path, file);
  const auto result = xlstest::RunSystemPython(
      xlstest::XlrdCheckedBookOpener() + xlstest::XlrdObjectsPrinter() + kReaderScript, {path.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::string expected = "streams ['\\x05DocumentSummaryInformation', '\\x05SummaryInformation', 'Workbook']\n" +
                               ExpectedSheet("Sheet1") + ExpectedSheet("Copy") + "sheet " + xlstest::TextHex("Empty") +
                               " 1 1\n" + "cell 0 0 1 " + xlstest::TextHex("new") + "\nlog ''\n";
  EXPECT_EQ(result.output, expected);
}

} // namespace
} // namespace foliant
