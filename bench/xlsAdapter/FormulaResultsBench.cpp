// bench_xls_formula_results: worksheets of 65,536 rows saved as a changed workbook (every
// formula's result computed, or marked for the reader) and as an unchanged one. First a
// listing's hyperlink column (=HYPERLINK("...")), then rows of a number, =A*2+1 and a
// running sum =SUM(A$1:An), whose cells read grow with the square of the rows until the
// bound on cells read leaves the rest to the reader. Prints both save times, their
// difference per formula, and how many results were computed.

#include "bench/support/BenchTiming.h"
#include "bench/xlsAdapter/BenchTemplateGlobals.h"
#include "xlsAdapter/formula/FormulaTokens.h"
#include "xlsAdapter/sheet/WorkSheet.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

using foliant::bench::Clock;
using foliant::bench::secondsSince;

constexpr int kRows = 65536;

double Save(foliant::TWorkbook& workbook, bool modified) {
  const auto start = Clock::now();
  static_cast<void>(foliant::bench::SaveIntoTemplateContainer(workbook, modified));
  return secondsSince(start);
}

// Fills a template workbook's sheet row by row, saves it both ways and prints the times.
void Run(const char* title, int formulasPerRow, const std::function<void(foliant::TCellList&, int)>& fillRow) {
  using namespace foliant;
  TWorkbook workbook;
  bench::LoadTemplateWorkbook(workbook);
  TCellList& cells = workbook.GetWorkSheets(0).CellList();
  for (int row = 0; row < kRows; ++row) {
    fillRow(cells, row);
  }
  const double changed = Save(workbook, true);
  const double unchanged = Save(workbook, false);
  int computed = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < 4; ++column) {
      const TXlsCellValue value = cells.GetValue(row, column);
      computed += value.IsFormula && !value.Value.IsEmpty() ? 1 : 0;
    }
  }
  const double formulas = static_cast<double>(kRows) * formulasPerRow;
  std::printf("%s\n", title);
  std::printf("  %-42s %8.3f s\n", "save as a changed workbook", changed);
  std::printf("  %-42s %8.3f s\n", "save as an unchanged workbook", unchanged);
  std::printf("  %-42s %8.3f us per formula\n", "results computed or marked", (changed - unchanged) * 1e6 / formulas);
  std::printf("  results computed: %d of %.0f\n", computed, formulas);
}

} // namespace

int main() {
  using namespace foliant;
  Run("hyperlink column", 1, [](TCellList& cells, int row) {
    cells.SetFormula(row, 0, "=HYPERLINK(" + QuoteFormulaString("/home/user/file" + std::to_string(row) + ".txt") + ")");
  });
  Run("numbers, =A*2+1 and running sums", 2, [](TCellList& cells, int row) {
    const std::string n = std::to_string(row + 1);
    cells.SetValue(row, 0, TXlsCellValue{TXlsValue::Double(row % 100), -1, false}, false);
    cells.SetFormula(row, 1, "=A" + n + "*2+1");
    cells.SetFormula(row, 2, "=SUM(A$1:A" + n + ")");
  });
  return 0;
}
