// Laying out a grid print of a file list with many columns: the page count, the column
// strips, whether the page turned, and the time of the layout at a quarter, half and all of
// the rows (it should grow linearly), best and median of a few runs.
//
// Usage: gridprint_layout_bench [rows] [columns] [runs]
//   columns beyond the eight of the file list repeat them, as a list with every column
//   ticked; the page is A4 at 300 dpi with 5 mm margins, which the list may turn.
#include "app/core/ProcessSettings.h"
#include "bench/support/BenchTiming.h"
#include "bench/support/FileListRows.h"
#include "bench/support/GridPrintSetup.h"
#include "gridout/TCellGrid.h"
#include "gridout/print/TGridPrintEngine.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace foliant;
using namespace foliant::bench;

void fillWideList(TCellGrid& grid, int rows, int columns) {
  grid.SetColCount(columns);
  grid.SetRowCount(rows + 1);
  grid.SetFixedRows(1);
  for (int c = 0; c < columns; ++c)
    grid.SetCell(c, 0,
                 std::string(kFileListCaptions[static_cast<std::size_t>(c % kFileListColumns)]) +
                     (c < kFileListColumns ? "" : " " + std::to_string(c)));
  std::vector<std::string_view> cells(static_cast<std::size_t>(columns));
  for (int i = 0; i < rows; ++i) {
    const auto row = fileListRow(i);
    for (int c = 0; c < columns; ++c)
      cells[static_cast<std::size_t>(c)] = row[static_cast<std::size_t>(c % kFileListColumns)];
    grid.SetRow(i + 1, cells);
  }
}

// The page setup and the type as the output commands give them.
void outputCommandsSetup(TCellGrid& grid) {
  applyOutputCommandsPageSetup(grid.PrintSettings());
  FontSpec font = grid.Font();
  font.size = 12;
  grid.SetFont(font);
  font.style = fsBold;
  grid.SetFixedFont(font);
}

TGridPrintJob a4Job(const TCellGrid& grid, int rows) {
  TGridPrintJob job{{0, 0, grid.ColCount() - 1, rows}, 0, 2000, -2870, true};
  job.TurnedPageWidth = 2870;
  job.TurnedPageBottom = -2000;
  return job;
}

} // namespace

int main(int argc, char** argv) {
  ApplyProcessSettings(); // as the program's main
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int columns = argc > 2 ? std::atoi(argv[2]) : 27;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  TCellGrid grid;
  fillWideList(grid, rows, columns);
  outputCommandsSetup(grid);
  TGridPrintEvents events;
  for (const int n : {rows / 4, rows / 2, rows}) {
    std::vector<double> wall;
    std::vector<double> cpu;
    TGridPrintLayout layout;
    for (int run = 0; run < runs; ++run) {
      TGridPrintEngine engine(grid, events, a4Job(grid, n));
      const double cpuBefore = processCpuSeconds();
      const auto t = Clock::now();
      layout = engine.Layout();
      wall.push_back(secondsSince(t));
      cpu.push_back(processCpuSeconds() - cpuBefore);
    }
    std::printf("%d rows x %d columns: %d pages in %zu strips, %s page, type at %.0f%%; layout best %.3f s, "
                "median %.3f s (processor %.3f s)\n",
                n, columns, layout.PageCount(), layout.Strips.size(), layout.PageWidth > 2000 ? "turned" : "upright",
                layout.FitFactor * 100, *std::min_element(wall.begin(), wall.end()), median(wall), median(cpu));
  }
  return 0;
}
