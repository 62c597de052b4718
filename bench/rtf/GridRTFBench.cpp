// Writes a file-list grid of ROWS x 8 cells (default 100000) to RTF through TGridRTFIO as the
// program's RTF output does, and in the same run times pandoc converting the same rows from
// the CSV file our delimited writer makes (pandoc -f csv -t rtf). Reports times, output
// sizes and peak memory.
//
//   bench_rtf_grid [ROWS] [FOLDER]   (defaults: 100000 rows, the temp folder)
//
// pandoc comes from bench/rtf/install-pandoc.sh, run when pandoc is missing; without it the
// comparison is skipped. Memory: the peak resident set of this process (the grid included)
// and the export's own growth above the resident set before it, against the output size.

#include "bench/support/BenchTiming.h"
#include "bench/support/FileListRows.h"
#include "bench/support/ProcessMemory.h"
#include "gridout/TCellGrid.h"
#include "rtf/TGridRTFIO.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace foliant;
using namespace foliant::bench;

namespace {

constexpr int kColumns = kFileListColumns;

// The benchmark's file list with names that make escaping take its share of the time: every
// seventh is Cyrillic with a euro sign, every eleventh holds braces and a backslash.
std::array<std::string, kColumns> fileListRowToEscape(int i) {
  std::array<std::string, kColumns> row = fileListRow(i);
  char number[16];
  std::snprintf(number, sizeof number, "%07d", i);
  if (i % 7 == 0)
    row[0] = std::string("\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB_") + number + " \xE2\x82\xAC.txt";
  else if (i % 11 == 0)
    row[0] = std::string("a{") + number + "}\\c.txt";
  return row;
}

// The grid as the program's fill leaves it: a bold fixed header row on its colour, widths
// from the texts.
void fill(TCellGrid& grid, int rows) {
  grid.SetColCount(kColumns);
  grid.SetRowCount(rows + 1);
  grid.SetFixedRows(1);
  FontSpec header;
  header.style = fsBold;
  grid.SetFixedFont(header);
  grid.SetFixedColor(clSilver);
  grid.SetRow(0, kFileListCaptions);
  std::vector<std::string_view> cells(kColumns);
  for (int r = 0; r < rows; ++r) {
    const auto row = fileListRowToEscape(r);
    for (int c = 0; c < kColumns; ++c)
      cells[static_cast<std::size_t>(c)] = row[static_cast<std::size_t>(c)];
    grid.SetRow(r + 1, cells);
  }
  const std::array<int, kColumns> widths = {180, 80, 90, 120, 120, 70, 70, 200};
  for (int c = 0; c < kColumns; ++c)
    grid.SetColWidth(c, widths[static_cast<std::size_t>(c)]);
}

bool havePandoc() { return std::system("command -v pandoc >/dev/null 2>&1") == 0; }

struct ChildRun {
  bool ok = false;
  double seconds = 0;
  long peakKb = 0;
};

// Runs a command through the shell, timing it and reading its peak resident set.
ChildRun runTimed(const std::string& command) {
  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakKb = usage.ru_maxrss;
  }
  run.seconds = secondsSince(start);
  return run;
}

double mib(double bytes) { return bytes / 1048576.0; }

} // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
  const fs::path rtfFile = folder / ("bench-grid-" + std::to_string(::getpid()) + ".rtf");
  const fs::path csvFile = folder / ("bench-grid-" + std::to_string(::getpid()) + ".csv");
  const fs::path pandocFile = folder / ("bench-grid-" + std::to_string(::getpid()) + "-pandoc.rtf");

  const long startKb = statusKb("VmRSS");
  TCellGrid grid;
  fill(grid, rows);
  const long gridKb = statusKb("VmRSS");

  TGridRTFIO rtf(&grid);
  rtf.SetGridStartRow(0);
  rtf.SetGridStartCol(0);
  rtf.Options().ExportOverwrite = omAlways;
  rtf.Options().ExportBackGround = true;
  rtf.Options().ConvertHTML = false;
  rtf.Options().Title = "File List";
  rtf.Options().Footer = "Footer";
  long progressCalls = 0;
  rtf.Events().OnProgress = [&progressCalls](int, int) { ++progressCalls; };

  resetPeakMemory();
  const auto start = std::chrono::steady_clock::now();
  rtf.ExportToRtf(rtfFile);
  const double ourSeconds = secondsSince(start);
  const long peakKb = statusKb("VmHWM");
  const double rtfBytes = static_cast<double>(fs::file_size(rtfFile));

  std::printf("grid %d rows x %d columns (%.1f MiB resident)\n", rows, kColumns, (gridKb - startKb) / 1024.0);
  std::printf("TGridRTFIO: %.3f s, output %.1f MiB, %ld progress calls\n", ourSeconds, mib(rtfBytes), progressCalls);
  std::printf("  peak resident %.1f MiB = %.2fx output (whole process, grid included); export's own growth "
              "%.1f MiB = %.2fx output\n",
              peakKb / 1024.0, peakKb * 1024.0 / rtfBytes, (peakKb - gridKb) / 1024.0,
              (peakKb - gridKb) * 1024.0 / rtfBytes);

  grid.SaveAsDelimitedText(csvFile, false);
  if (!havePandoc()) {
    const std::string script = std::string(FOLIANT_BENCH_DIR) + "/install-pandoc.sh";
    std::printf("pandoc is missing: running %s\n", script.c_str());
    std::fflush(stdout);
    if (std::system(("'" + script + "'").c_str()) != 0 || !havePandoc())
      std::printf("pandoc could not be installed: comparison skipped\n");
  }
  if (havePandoc()) {
    const ChildRun pandoc = runTimed("pandoc -f csv -t rtf -o '" + pandocFile.string() + "' '" + csvFile.string() + "'");
    if (pandoc.ok) {
      std::printf("pandoc -f csv -t rtf: %.3f s, output %.1f MiB, peak resident %.1f MiB\n", pandoc.seconds,
                  mib(static_cast<double>(fs::file_size(pandocFile))), pandoc.peakKb / 1024.0);
      std::printf("TGridRTFIO is %.1fx faster than pandoc (goal: 10x)\n", pandoc.seconds / ourSeconds);
    } else {
      std::printf("pandoc failed after %.3f s: comparison skipped\n", pandoc.seconds);
    }
  }
  std::error_code ignored;
  for (const fs::path& file : {rtfFile, csvFile, pandocFile})
    fs::remove(file, ignored);
  return 0;
}
