// A workbook with formula cells and defined names written into a copy of the template's
// container: Debian's xlrd reads the cached results and resolves the names through the
// SUPBOOK and EXTERNSHEET records; our own reader decodes the formulas back.

#include "tests/xlsAdapter/FormulaTestSupport.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/formula/FormulaCells.h"
#include "xlsAdapter/records/CellRecords.h"
#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// The double quotes must go through QuoteFormulaString to sit inside the HYPERLINK formula, and
// the non-ASCII bytes make xlrd's text check compare UTF-8 hex.
const std::string kPath = "/srv/files/say \"hi\" \xD0\x96.txt";

// Row 0 gets a NUMBER of 5 in A1, then four formulas whose given cached results agree with it: 5*2
// gives 10, the path text, 5>1 gives true, and 5+1 gives 6.
std::vector<std::unique_ptr<TCellRecord>> MakeCells(TWorkbookFormulaContext& context) {
  std::vector<std::unique_ptr<TCellRecord>> cells;
  auto number = TNumberRecord::Create(0, 0, 15);
  number->SetValue(TXlsValue::Double(5));
  cells.push_back(std::move(number));
  cells.push_back(CreateFormulaRecord(0, 1, 15, "=A1*2", context, TXlsValue::Double(10)));
  cells.push_back(
      CreateFormulaRecord(0, 2, 15, "=HYPERLINK(" + QuoteFormulaString(kPath) + ")", context, TXlsValue::Text(kPath)));
  cells.push_back(CreateFormulaRecord(0, 3, 15, "=A1>1", context, TXlsValue::Boolean(true)));
  // The Integer result is stored as a double, so xlrd prints 6.0 for it.
  cells.push_back(CreateFormulaRecord(0, 4, 15, "=Sheet1!A1+1", context, TXlsValue::Integer(6)));
  return cells;
}

void WriteWorkbook(const std::filesystem::path& path) {
  xlstest::TemplateGlobals t;
  TWorkbookGlobals& g = t.globals;
  TWorkbookFormulaContext context(g);
  auto cells = MakeCells(context);
  xlstest::AddName(g, "MyRange", "=$A$1:$B$2", -1);
  // The one-byte name marks print titles local to sheet 0, which xlrd reports as Print_Titles,
  // scope 0, built-in 1.
  xlstest::AddName(g, std::string(1, '\x07'), "=$A$1:$IV$1", 0);

  // DIMENSIONS is set to 1 row and 5 columns, matching the cells of row 0.
  xlstest::WriteTemplateWorkbook(t, path, cells, 1, static_cast<std::uint16_t>(cells.size()));
}

TEST(XlsFormulaWorkbook, OutsideReaderSeesCachedResultsAndNames) {
  const auto [path, file] = xlstest::WriteTestFile("formula-workbook", "formulas.xls", WriteWorkbook);
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(xlstest::CheckCompoundFile(file).empty());

  // Our own reader: the globals keep the names and references, the formulas decode.
  xlstest::LoadedGlobals read(file);
  TWorkbookGlobals& globals = read.globals;
  ASSERT_EQ(globals.Names().Count(), 2u);
  TWorkbookFormulaContext context(globals);
  // The unqualified area of the global name decodes with its sheet named and quoted.
  EXPECT_EQ(GetNameFormulaText(*globals.Names().Items(0), &context), "='Sheet1'!$A$1:$B$2");
  std::vector<std::string> formulas;
  // Each pass relies on CreateRecordFromStream moving the header to the next record; otherwise
  // this loop would not reach EOF.
  while (read.header.Id != kEofRecordId) {
    const auto record = CreateRecordFromStream(read.container, read.header);
    if (const auto* formula = dynamic_cast<const TFormulaRecord*>(record.get())) {
      formulas.push_back(GetFormulaText(*formula, &context));
    }
  }
  EXPECT_EQ(formulas, (std::vector<std::string>{"=A1*2", "=HYPERLINK(" + QuoteFormulaString(kPath) + ")", "=A1>1",
                                                "='Sheet1'!A1+1"}));

  // The checks above still run when xlrd is missing.
  FOLIANT_REQUIRE_TOOLS("python3-xlrd");
  const auto result = xlstest::RunSystemPython(xlstest::XlrdFirstSheetOpener() + R"(
for col in range(sheet.ncols):
    cell = sheet.cell(0, col)
    value = cell.value.encode('utf-8').hex() if isinstance(cell.value, str) else repr(cell.value)
    print(cell.ctype, value)
for name in book.name_obj_list:
    area = name.area2d(clipped=False)
    print(name.name, name.scope, name.builtin, area[0].name, area[1:])
print('log', repr(log.getvalue()))
)",
                                               {path.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // For xlrd, ctype 2 is a number, 1 text and 4 boolean. area2d gives row and column bounds with
  // exclusive ends, so $A$1:$IV$1 becomes (0, 1, 0, 256).
  EXPECT_EQ(result.output, "2 5.0\n"
                           "2 10.0\n"
                           "1 " + xlstest::TextHex(kPath) + "\n"
                           "4 1\n"
                           "2 6.0\n"
                           "MyRange -1 0 Sheet1 (0, 2, 0, 2)\n"
                           "Print_Titles 0 1 Sheet1 (0, 1, 0, 256)\n"
                           "log ''\n");
}

} // namespace
} // namespace foliant
