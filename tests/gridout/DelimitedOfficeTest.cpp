// A CSV of names that read like formulas, as LibreOffice opens it: no cell is a formula,
// and every name is shown as text after the apostrophe that keeps it one. LibreOffice does
// not run under the sanitizers' preload: no-sanitizer label.
#include "GridTestSupport.h"

#include "gridout/TCellGrid.h"
#include "tests/support/RequiredTools.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"

namespace foliant::test {
namespace {

TEST(GridoutDelimitedOffice, NamesThatLookLikeFormulasOpenAsText) {
  FOLIANT_REQUIRE_TOOLS("libreoffice-calc-nogui");
  const fs::path folder = xlstest::TestFolder("office-csv");
  const std::vector<std::string> names = {"=2+3", "=1+1.txt", "@SUM(1+1)", "+1", "-2", "plain.txt"};
  std::vector<std::vector<std::string>> rows = {{"Name"}};
  for (const std::string& name : names)
    rows.push_back({name});
  gridOf(rows).SaveAsDelimitedText(folder / "names.csv");
  ASSERT_EQ(xlstest::ConvertWithLibreOffice({folder / "names.csv"}, "fods", folder), "");
  // Every cell below the header: its formula (empty when none) and the text shown.
  const auto read = xlstest::RunSystemPython(R"py(
import sys, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
P = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}p'
for cell in list(ET.parse(sys.argv[1]).getroot().iter(T + 'table-cell'))[1:]:
    shown = ''.join(''.join(p.itertext()) for p in cell.iter(P))
    if shown or cell.get(T + 'formula'):
        print(repr(cell.get(T + 'formula') or ''), shown)
)py",
                                             {(folder / "names.fods").string()});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  std::string expected;
  for (const std::string& name : names)
    expected += "'' " + std::string(name == "plain.txt" ? "" : "'") + name + "\n";
  EXPECT_EQ(read.output, expected);
}

} // namespace
} // namespace foliant::test
