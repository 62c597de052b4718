// bench_xls_gridexport: the list's XLS save end to end. Fills a staging grid with a header
// and 65,535 file-list rows of 8 columns (the rows of bench/gridout/rows.py), writes it with
// the grid export as the program sets it up (texts as text, the grid's look, sizes, header
// and footer) into a file, and prints the time (on the clock and in processor time, the best
// of three runs), the file's size and the memory one export takes on top of the grid (in a
// child process of its own, so that no earlier export's freed memory hides it). In the same
// run Debian's xlwt writes the same rows (bench/xlsAdapter/xlwt_bench.py; install_xlwt.sh
// installs it; skipped without it).
//
//   bench_xls_gridexport [rows] [folder]

#include "bench/support/BenchTiming.h"
#include "bench/support/ProcessMemory.h"
#include "gridout/TCellGrid.h"
#include "xlsAdapter/gridexport/TGridExcelIO.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using foliant::bench::Clock;
using foliant::bench::peerTimes;
using foliant::bench::RunTimes;
using foliant::bench::processCpuSeconds;
using foliant::bench::secondsSince;
using foliant::bench::statusMb;

constexpr int kColumns = 8;

// The rows of bench/gridout/rows.py, header first.
std::vector<std::string> FileListRow(int i) {
  char stamp[32];
  const auto date = [&](int year) {
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%d %02d:%02d", 1 + i % 28, 1 + i % 12, year, i % 24, i % 60);
    return std::string(stamp);
  };
  char name[32];
  std::snprintf(name, sizeof name, "IMG_%07d_holiday.jpg", i);
  std::string size = std::to_string((static_cast<long long>(i) * 7919) % 100000);
  for (int at = static_cast<int>(size.size()) - 3; at > 0; at -= 3) {
    size.insert(static_cast<std::size_t>(at), ",");
  }
  char folder[64];
  std::snprintf(folder, sizeof folder, "/home/user/Pictures/%d/%02d", 2000 + i % 24, 1 + i % 12);
  return {name, size + " KB", "JPEG image", date(2023), date(2022), "A", "jpg", folder};
}

void FillGrid(foliant::TCellGrid& grid, int rows) {
  grid.SetColCount(kColumns);
  grid.SetRowCount(rows);
  std::vector<std::string_view> views(kColumns);
  const std::vector<std::string> header = {"Name",         "Size",       "Type",      "Date Modified",
                                           "Date Created", "Attributes", "Extension", "Folder"};
  for (int c = 0; c < kColumns; ++c) {
    views[static_cast<std::size_t>(c)] = header[static_cast<std::size_t>(c)];
  }
  grid.SetRow(0, views);
  for (int r = 1; r < rows; ++r) {
    const std::vector<std::string> cells = FileListRow(r - 1);
    for (int c = 0; c < kColumns; ++c) {
      views[static_cast<std::size_t>(c)] = cells[static_cast<std::size_t>(c)];
    }
    grid.SetRow(r, views);
  }
  for (int c = 0; c < kColumns; ++c) {
    grid.SetColWidth(c, 120);
  }
  grid.PrintSettings() = foliant::TPrintSettings::StagingGridDefaults();
}

RunTimes XlwtTimes(int rows, const fs::path& file) {
  return peerTimes(std::string(FOLIANT_SYSTEM_PYTHON) + " '" + FOLIANT_BENCH_DIR + "/xlwt_bench.py' " +
                   std::to_string(rows - 1) + " '" + file.string() + "'");
}

void Export(const foliant::TCellGrid& grid, const fs::path& file) {
  foliant::TGridExcelIO xls(&grid);
  xls.SetGridStartRow(0);
  xls.SetGridStartCol(0);
  xls.Options().ExportOverwrite = foliant::omAlways;
  xls.Options().ExportCellFormats = false;
  xls.Options().ExportHTMLTags = false;
  xls.Options().ExportReadonlyCellsAsLocked = true;
  xls.ExportToXls(file);
}

// The growth of the resident set while one export runs, in MB, measured in a child process.
double ExportMemoryMb(const foliant::TCellGrid& grid, const fs::path& file) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    return -1;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    const double before = statusMb("VmRSS");
    Export(grid, file);
    const double grown = statusMb("VmHWM") - before;
    (void)!::write(pipeFds[1], &grown, sizeof grown);
    std::_Exit(0);
  }
  ::close(pipeFds[1]);
  double grown = -1;
  if (::read(pipeFds[0], &grown, sizeof grown) != sizeof grown) {
    grown = -1;
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return grown;
}

} // namespace

int main(int argc, char** argv) {
  using namespace foliant;
  const int rows = argc > 1 ? std::atoi(argv[1]) : 65536;
  const fs::path folder = argc > 2 ? fs::path(argv[2]) : (fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path());
  const fs::path ours = folder / "xls-gridexport-bench.xls";
  const fs::path theirs = folder / "xls-gridexport-bench-xlwt.xls";

  TCellGrid grid;
  auto start = Clock::now();
  FillGrid(grid, rows);
  std::printf("grid of %d rows x %d columns filled in %.3f s\n", rows, kColumns, secondsSince(start));

  // Measured before any export runs here, so that the child cannot reuse their freed memory.
  const double extraMb = ExportMemoryMb(grid, ours);
  RunTimes best;
  for (int run = 0; run < 3; ++run) {
    const double cpu = processCpuSeconds();
    start = Clock::now();
    Export(grid, ours);
    best.keepBest({secondsSince(start), processCpuSeconds() - cpu});
  }
  const double fileMb = static_cast<double>(fs::file_size(ours)) / (1024.0 * 1024.0);
  const double cells = static_cast<double>(rows) * kColumns;
  std::printf("our export    %7.3f s, %.3f s cpu  %6.3f us per cell  file %.1f MB\n", best.wall, best.cpu,
              best.wall * 1e6 / cells, fileMb);
  std::printf("export memory %7.1f MB on top of the grid: %.2fx the file's size\n", extraMb, extraMb / fileMb);

  RunTimes xlwt;
  for (int run = 0; run < 2 && xlwt.wall >= 0; ++run) {
    xlwt.keepBest(XlwtTimes(rows, theirs));
  }
  if (xlwt.wall < 0) {
    std::printf("xlwt          skipped (python3-xlwt missing: bench/xlsAdapter/install_xlwt.sh installs it)\n");
  } else {
    std::printf("xlwt          %7.3f s, %.3f s cpu  file %.1f MB: our export is %.1fx faster (%.1fx in processor time)\n",
                xlwt.wall, xlwt.cpu, static_cast<double>(fs::file_size(theirs)) / (1024.0 * 1024.0),
                xlwt.wall / best.wall, xlwt.cpu / best.cpu);
    fs::remove(theirs);
  }
  fs::remove(ours);
  return 0;
}
