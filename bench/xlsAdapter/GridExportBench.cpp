// bench_xls_gridexport: the list's XLS save end to end. Fills a staging grid with a header
// and 65,535 file-list rows of 8 columns (the rows of bench/gridout/rows.py), writes it with
// the grid export as the program sets it up (texts as text, the grid's look, sizes, header
// and footer) into a file, and prints the time, the file's size and the memory the export
// took on top of the grid. In the same run Debian's xlwt writes the same rows
// (bench/xlsAdapter/xlwt_bench.py; install_xlwt.sh installs it; skipped without it).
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
#include <vector>

namespace {

namespace fs = std::filesystem;
using foliant::bench::Clock;
using foliant::bench::secondsSince;
using foliant::bench::statusMb;
using foliant::bench::resetPeakMemory;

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

double XlwtSeconds(int rows, const fs::path& file) {
  const std::string command = std::string(FOLIANT_SYSTEM_PYTHON) + " '" + FOLIANT_BENCH_DIR + "/xlwt_bench.py' " +
                              std::to_string(rows - 1) + " '" + file.string() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return -1;
  }
  char out[64] = {};
  const bool read = std::fgets(out, sizeof out, pipe) != nullptr;
  ::pclose(pipe);
  return read && std::string(out).rfind("missing", 0) != 0 ? std::atof(out) : -1;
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

  double best = 1e9;
  double extraMb = 0;
  for (int run = 0; run < 3; ++run) {
    TGridExcelIO xls(&grid);
    xls.SetGridStartRow(0);
    xls.SetGridStartCol(0);
    xls.Options().ExportOverwrite = omAlways;
    xls.Options().ExportCellFormats = false;
    xls.Options().ExportHTMLTags = false;
    xls.Options().ExportReadonlyCellsAsLocked = true;
    const double before = statusMb("VmRSS");
    resetPeakMemory();
    start = Clock::now();
    xls.ExportToXls(ours);
    const double seconds = secondsSince(start);
    if (seconds < best) {
      best = seconds;
      extraMb = statusMb("VmHWM") - before;
    }
  }
  const double fileMb = static_cast<double>(fs::file_size(ours)) / (1024.0 * 1024.0);
  const double cells = static_cast<double>(rows) * kColumns;
  std::printf("our export    %7.3f s  %6.3f us per cell  file %.1f MB\n", best, best * 1e6 / cells, fileMb);
  std::printf("export memory %7.1f MB on top of the grid: %.2fx the file's size\n", extraMb, extraMb / fileMb);

  double xlwt = 1e9;
  for (int run = 0; run < 2; ++run) {
    const double seconds = XlwtSeconds(rows, theirs);
    if (seconds < 0) {
      xlwt = -1;
      break;
    }
    xlwt = std::min(xlwt, seconds);
  }
  if (xlwt < 0) {
    std::printf("xlwt          skipped (python3-xlwt missing: bench/xlsAdapter/install_xlwt.sh installs it)\n");
  } else {
    std::printf("xlwt          %7.3f s  file %.1f MB: our export is %.1fx faster\n", xlwt,
                static_cast<double>(fs::file_size(theirs)) / (1024.0 * 1024.0), xlwt / best);
    fs::remove(theirs);
  }
  fs::remove(ours);
  return 0;
}
