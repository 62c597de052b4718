// The file list saved as PDF: a staging grid of N rows (the eight standard columns of a
// photo listing) laid out as the list's report pages and written to a file, the way the
// PDF save does, with its export options. Each run is a child process, so its peak memory
// is its own; runs of the sizes given are interleaved, and the best and the median of the
// repeats are printed.
//
//   bench_pdf_list [--kept] [--scripts] [--repeats R] [--output FILE] [rows ...]
//                                                        (default 100000 200000, 3 repeats)
//   --kept: every page laid out and kept before the file is written (the older way);
//   --scripts: names in complex scripts (Indic, South-East Asian, Arabic), each shaped;
//   default: the pages written as they are finished (layout counted, then run again).
//   --output: the PDF of the last run is left in FILE, for checking it with outside readers.

#include "bench/support/BenchTiming.h"
#include "bench/support/FileListGrid.h"
#include "bench/support/ProcessMemory.h"
#include "gridout/TCellGrid.h"
#include "output/commands/GridReport.h"
#include "output/commands/ReportPdfSettings.h"
#include "platform/base/TextMeasurer.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "prefs/TCustomPrefs.h"
#include "report/TGDIPages.h"
#include "report/pdfexport/TReportPdfExporter.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace foliant;

namespace {

struct Figures {
  double seconds = 0;
  double cpuSeconds = 0;
  double peakMb = 0;
  double baseMb = 0; // resident with the grid filled, before the PDF
  int pages = 0;
};

// Words of complex scripts for the names of --scripts: each draws with a fallback face and
// is shaped, in measuring and in the PDF.
const char* const kScriptWords[] = {
    "\xE0\xAE\x95\xE0\xAF\x8B\xE0\xAE\xAA\xE0\xAF\x8D\xE0\xAE\xAA\xE0\xAF\x81",  // Tamil
    "\xE0\xA6\xAB\xE0\xA6\xBE\xE0\xA6\x87\xE0\xA6\xB2",                                // Bengali
    "\xE0\xB4\xAB\xE0\xB4\xAF\xE0\xB5\xBD",                                               // Malayalam
    "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80",  // Devanagari
    "\xE1\x9E\x81\xE1\x9F\x92\xE1\x9E\x98\xE1\x9F\x82\xE1\x9E\x9A",                // Khmer
    "\xE1\x80\x96\xE1\x80\xAD\xE1\x80\xAF\xE1\x80\x84\xE1\x80\xBA",                // Myanmar
    "\xE0\xB9\x84\xE0\xB8\x9F\xE0\xB8\xA5\xE0\xB9\x8C",                                // Thai
    "\xD9\x85\xD9\x84\xD9\x81",                                                              // Arabic
};

// One save in this process; the figures go to `out` as one line.
void runChild(int rows, bool kept, bool scripts, const std::filesystem::path& file, FILE* out) {
  installFontTextMeasurer();
  setReferenceScreenDpi(96);
  TCellGrid grid;
  bench::fillFileListGrid(grid, rows);
  if (scripts) {
    constexpr int kWords = static_cast<int>(std::size(kScriptWords));
    for (int i = 0; i < rows; ++i)
      grid.SetCell(0, i + 1, std::string(kScriptWords[i % kWords]) + " " + std::to_string(i) + ".jpg");
  }
  TCustomPrefs prefs;
  const TGridReportRequest request{"/home/user/Pictures", true, "13/12/2026 20:22:57"};
  Figures f;
  f.baseMb = bench::statusMb("VmRSS");
  bench::resetPeakMemory();
  const double cpuStart = bench::processCpuSeconds();
  const auto start = bench::Clock::now();
  TGDIPages report(nullptr);
  // The program's export options: every font embedded as a subset.
  TReportPdfExporter exporter(ReportPdfExportOptions(nullptr));
  TReportPdfExportResult result;
  if (kept) {
    LayOutGridReport(report, grid, prefs, request);
    result = exporter.Export(report, file, false, false);
  } else {
    result = exporter.ExportLaidOut(
        report, file, [&](TGDIPages& r, bool) { LayOutGridReport(r, grid, prefs, request); }, false, false);
  }
  f.seconds = bench::secondsSince(start);
  f.cpuSeconds = bench::processCpuSeconds() - cpuStart;
  f.peakMb = bench::statusMb("VmHWM");
  if (!result.Written()) {
    std::fprintf(stderr, "not written: %s\n", result.Error.c_str());
    std::exit(1);
  }
  f.pages = kept ? report.PageCount() : report.FinishedPageCount();
  std::fprintf(out, "%f %f %f %f %d\n", f.seconds, f.cpuSeconds, f.peakMb, f.baseMb, f.pages);
}

Figures runOnce(int rows, bool kept, bool scripts, const std::filesystem::path& file) {
  int fds[2];
  if (pipe(fds) != 0)
    std::exit(1);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    FILE* out = fdopen(fds[1], "w");
    runChild(rows, kept, scripts, file, out);
    std::fclose(out);
    std::_Exit(0);
  }
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  Figures f;
  const int read = std::fscanf(in, "%lf %lf %lf %lf %d", &f.seconds, &f.cpuSeconds, &f.peakMb, &f.baseMb, &f.pages);
  std::fclose(in);
  int status = 0;
  waitpid(pid, &status, 0);
  if (read != 5 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the run of %d rows failed\n", rows);
    std::exit(1);
  }
  return f;
}

} // namespace

int main(int argc, char** argv) {
  bool kept = false;
  bool scripts = false;
  int repeats = 3;
  std::vector<int> sizes;
  std::filesystem::path keptFile;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--kept") == 0)
      kept = true;
    else if (std::strcmp(argv[i], "--scripts") == 0)
      scripts = true;
    else if (std::strcmp(argv[i], "--repeats") == 0 && i + 1 < argc)
      repeats = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--output") == 0 && i + 1 < argc)
      keptFile = argv[++i];
    else
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty())
    sizes = {100000, 200000};
  const std::filesystem::path file =
      keptFile.empty() ? std::filesystem::temp_directory_path() / "foliant-pdf-list-bench.pdf" : keptFile;
  std::map<int, std::vector<Figures>> runs;
  for (int r = 0; r < repeats; ++r)
    for (const int rows : sizes)
      runs[rows].push_back(runOnce(rows, kept, scripts, file));
  std::printf("PDF list%s, %s: rows, pages, seconds best/median, CPU s median, peak MB best/median, "
              "peak above the filled grid MB median (the grid: MB)\n",
              scripts ? " of names in complex scripts" : "", kept ? "pages kept until the end" : "pages written as finished");
  for (const int rows : sizes) {
    std::vector<double> seconds, cpu, peak;
    for (const Figures& f : runs[rows]) {
      seconds.push_back(f.seconds);
      cpu.push_back(f.cpuSeconds);
      peak.push_back(f.peakMb);
    }
    std::vector<double> growth;
    for (const Figures& f : runs[rows])
      growth.push_back(f.peakMb - f.baseMb);
    std::printf("%8d %6d  %7.2f / %7.2f s  %7.2f s  %7.1f / %7.1f MB  +%7.1f MB  (%.1f MB)\n", rows,
                runs[rows].front().pages, *std::min_element(seconds.begin(), seconds.end()), bench::median(seconds),
                bench::median(cpu), *std::min_element(peak.begin(), peak.end()), bench::median(peak), bench::median(growth),
                runs[rows].front().baseMb);
  }
  if (keptFile.empty())
    std::filesystem::remove(file);
  return 0;
}
