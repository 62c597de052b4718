// bench_xls_workbook: the whole workbook road of an export. Loads the empty-workbook
// template, adds a worksheet, writes 65,536 rows x 10 text cells into it row by row, and
// saves the workbook into a copy of the template's container through the copy-on-write
// writer. Prints the time of each step, the file's size and the peak memory; a second run
// with a quarter of the rows shows whether the time per cell stays the same.

#include "bench/support/BenchTiming.h"
#include "bench/support/ProcessMemory.h"
#include "bench/xlsAdapter/BenchTemplateGlobals.h"
#include "xlsAdapter/sheet/WorkSheet.h"

#include <cstdio>
#include <string>

namespace {

using foliant::bench::Clock;
using foliant::bench::secondsSince;
constexpr int kColumns = 10;

struct Times {
  double load = 0;
  double addSheet = 0;
  double fill = 0;
  double save = 0;
  std::size_t fileSize = 0;
  [[nodiscard]] double Total() const { return load + addSheet + fill + save; }
};

Times Run(int rows) {
  using namespace foliant;
  Times times;
  auto start = Clock::now();
  TWorkbook workbook;
  bench::LoadTemplateWorkbook(workbook);
  times.load = secondsSince(start);

  start = Clock::now();
  workbook.InsertAndCopySheets(-1, 1, 1);
  TWorkSheet& sheet = workbook.GetWorkSheets(1);
  times.addSheet = secondsSince(start);

  start = Clock::now();
  std::string text;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      text = "file " + std::to_string(row) + " col " + std::to_string(column) + ".txt";
      sheet.CellList().SetValue(row, column, TXlsCellValue{TXlsValue::Text(text), -1, false}, false);
    }
  }
  times.fill = secondsSince(start);

  start = Clock::now();
  times.fileSize = bench::SaveIntoTemplateContainer(workbook, true);
  times.save = secondsSince(start);
  return times;
}

void Print(const char* title, int rows, const Times& t) {
  const double cells = static_cast<double>(rows) * kColumns;
  std::printf("%s\n", title);
  std::printf("  %-36s %8.3f s\n", "load the template", t.load);
  std::printf("  %-36s %8.3f s\n", "add a worksheet", t.addSheet);
  std::printf("  %-36s %8.3f s  %6.3f us per cell\n", "fill the text cells", t.fill, t.fill * 1e6 / cells);
  std::printf("  %-36s %8.3f s  %6.3f us per cell\n", "save into the container", t.save, t.save * 1e6 / cells);
  std::printf("  %-36s %8.3f s  %6.3f us per cell\n", "total", t.Total(), t.Total() * 1e6 / cells);
  std::printf("  %-36s %8.1f MB\n", "file size", static_cast<double>(t.fileSize) / (1024.0 * 1024.0));
}

} // namespace

int main() {
  Print("16,384 rows x 10 text cells", 16384, Run(16384));
  const Times whole = Run(65536);
  Print("65,536 rows x 10 text cells", 65536, whole);
  std::printf("  %-36s %8.1f MB\n", "peak resident memory", foliant::bench::statusMb("VmHWM"));
  return 0;
}
