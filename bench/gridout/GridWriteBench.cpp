// Times the grid's CSV, fixed-width and HTML writers on a file list of a million rows,
// against Python's csv module writing the same rows, and measures the memory they take;
// and the fill of a file list cell by cell against the fill by rows.
//
//   gridout_bench [ROWS] [FOLDER]   (defaults: 1000000 rows, /dev/shm or the temp folder)
//
// Each write is timed on the clock and in processor time (all threads), the best of a few
// runs; on a busy machine the processor times compare better.
//
// Memory is read from /proc/self/status: the grid's size is the growth of the resident set
// while it is filled; the peak of each write is taken after clearing the high-water mark,
// and given as (peak - resident set before the grid) / the grid's size.

#include "bench/support/BenchTiming.h"
#include "bench/support/FileListRows.h"
#include "bench/support/ProcessMemory.h"
#include "gridout/TCellGrid.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using foliant::TCellGrid;
using namespace foliant::bench;

namespace {

constexpr int kColumns = kFileListColumns;

void fill(TCellGrid& grid, int rows, int columns) {
  grid.SetColCount(columns);
  grid.SetRowCount(rows + 1);
  std::vector<std::string_view> cells(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c)
    cells[c] = kFileListCaptions[c % kColumns];
  grid.SetRow(0, cells);
  for (int r = 0; r < rows; ++r) {
    const auto row = fileListRow(r);
    for (int c = 0; c < columns; ++c)
      cells[c] = row[c % kColumns];
    grid.SetRow(r + 1, cells);
  }
}

double seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Resident growth of a 10-column grid, measured in a child so that its pages do not stay
// with this process.
void reportTenColumnGrid(int rows) {
  const pid_t child = ::fork();
  if (child == 0) {
    const long before = statusKb("VmRSS");
    TCellGrid grid;
    fill(grid, rows, 10);
    const long grown = statusKb("VmRSS") - before;
    const double cells = static_cast<double>(rows + 1) * 10;
    std::printf("grid of %d rows x 10 columns: %.1f MB resident, %.1f bytes per cell (%.1f counted by the grid)\n",
                rows, grown / 1024.0, grown * 1024.0 / cells, static_cast<double>(grid.MemoryBytes()) / cells);
    std::fflush(stdout);
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

// The same file list set cell by cell through the public API, against the row fill: time
// and resident growth, each in a child of its own.
void reportCellByCellFill(int rows) {
  for (const bool byCell : {false, true}) {
    const pid_t child = ::fork();
    if (child == 0) {
      const long before = statusKb("VmRSS");
      TCellGrid grid;
      const double time = seconds([&] {
        if (!byCell) {
          fill(grid, rows, kColumns);
          return;
        }
        grid.SetColCount(kColumns);
        grid.SetRowCount(rows + 1);
        for (int c = 0; c < kColumns; ++c)
          grid.SetCell(c, 0, kFileListCaptions[c]);
        for (int r = 0; r < rows; ++r) {
          const auto row = fileListRow(r);
          for (int c = 0; c < kColumns; ++c)
            grid.SetCell(c, r + 1, row[c]);
        }
      });
      std::printf("%-12s %d rows x %d columns: %.3f s, %.1f MB resident\n", byCell ? "cell by cell" : "by rows", rows,
                  kColumns, time, (statusKb("VmRSS") - before) / 1024.0);
      std::fflush(stdout);
      std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
  }
}

bool sameFiles(const fs::path& a, const fs::path& b) {
  return std::system(("cmp -s '" + a.string() + "' '" + b.string() + "'").c_str()) == 0;
}

RunTimes pythonCsvTimes(int rows, const fs::path& file) {
  return peerTimes(std::string(FOLIANT_SYSTEM_PYTHON) + " '" + FOLIANT_BENCH_DIR + "/csv_bench.py' " +
                   std::to_string(rows) + " '" + file.string() + "'");
}

} // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const fs::path folder = argc > 2 ? fs::path(argv[2]) : (fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path());

  reportTenColumnGrid(rows);
  reportCellByCellFill(std::min(rows, 200'000));

  const long baseline = statusKb("VmRSS");
  TCellGrid grid;
  const double fillTime = seconds([&] { fill(grid, rows, kColumns); });
  const long gridKb = statusKb("VmRSS") - baseline;
  const double cells = static_cast<double>(rows + 1) * kColumns;
  std::printf("grid of %d rows x %d columns: filled in %.3f s, %.1f MB resident, %.1f bytes per cell\n", rows,
              kColumns, fillTime, gridKb / 1024.0, gridKb * 1024.0 / cells);

  struct Output {
    const char* name;
    fs::path file;
    std::function<void(const fs::path&)> write;
  };
  const std::vector<Output> outputs = {
      {"CSV", folder / "gridout-bench.csv", [&](const fs::path& f) { grid.SaveAsDelimitedText(f); }},
      {"TXT", folder / "gridout-bench.txt", [&](const fs::path& f) { grid.SaveAsFormattedText(f); }},
      {"HTML", folder / "gridout-bench.html", [&](const fs::path& f) { grid.SaveAsHTML(f); }},
  };
  // Each write runs kRuns times; the best time counts (the machine may be shared), the
  // highest peak counts.
  constexpr int kRuns = 5;
  RunTimes csv;
  for (const Output& out : outputs) {
    RunTimes best;
    long peakOverBaseline = 0;
    for (int run = 0; run < kRuns; ++run) {
      resetPeakMemory();
      const double cpu = processCpuSeconds();
      const double wall = seconds([&] { out.write(out.file); });
      best.keepBest({wall, processCpuSeconds() - cpu});
      peakOverBaseline = std::max(peakOverBaseline, statusKb("VmHWM") - baseline);
    }
    if (csv.wall == 1e9)
      csv = best;
    std::printf("%-4s %7.3f s, %.3f s cpu  (%.2fx our CSV)  %7.1f MB file  peak %.2fx the grid\n", out.name, best.wall,
                best.cpu, best.wall / csv.wall, static_cast<double>(fs::file_size(out.file)) / (1 << 20),
                static_cast<double>(peakOverBaseline) / gridKb);
  }

  const fs::path pythonFile = folder / "gridout-bench-python.csv";
  RunTimes python;
  for (int run = 0; run < 3; ++run)
    python.keepBest(pythonCsvTimes(rows, pythonFile));
  std::printf("Python csv %7.3f s, %.3f s cpu: our CSV is %.1fx faster (%.1fx in processor time); files %s\n",
              python.wall, python.cpu, python.wall / csv.wall, python.cpu / csv.cpu,
              sameFiles(outputs[0].file, pythonFile) ? "identical" : "DIFFER");

  for (const Output& out : outputs)
    fs::remove(out.file);
  fs::remove(pythonFile);
  return 0;
}
