// A list report of N rows x 6 columns (DrawTextAcrossColumns) exported to a PDF file end to
// end: layout, EndDocument (page-number stamping), then the export with its atomic file.
// For each row count given it prints the times of the three steps, the resident memory
// before the export and the peak during it (the peak is reset first, so it is the
// export's own), and the file size. Run two sizes to see the export's memory stay flat.
//
//   bench_report_pdf_export [rows ...]     (default 100000)

#include "BenchListReport.h"

#include "bench/support/ProcessMemory.h"
#include "platform/base/TextMeasurer.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "platform/print/FakePrinter.h"
#include "report/TGDIPages.h"
#include "report/pdfexport/TReportPdfExport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace foliant;

namespace {

void run(int rows, const std::filesystem::path& folder) {
  FakePrinter printer; // A4 at 600 dpi
  TGDIPages report(&printer);
  const ListReportTimes times = LayOutAndEndListReport(report, rows);
  const double laidOut = times.laidOut;
  const double ended = times.ended;

  // Hand what layout freed back to the system, so the export's growth shows.
  malloc_trim(0);
  const double residentBefore = bench::statusMb("VmRSS");
  const double peakBefore = bench::statusMb("VmHWM");
  bench::resetPeakMemory();
  const std::filesystem::path file = folder / ("report-" + std::to_string(rows) + ".pdf");
  const auto exportStart = bench::Clock::now();
  const TReportPdfExportResult result = TReportPdfExport(report).ExportPdfFile(file, false, false);
  const double exported = bench::secondsSince(exportStart);
  if (!result.Written()) {
    std::fprintf(stderr, "export failed: %s\n", result.Error.c_str());
    std::exit(1);
  }
  const double exportPeak = bench::statusMb("VmHWM");
  const double pages = report.PageCount();
  const auto bytes = std::filesystem::file_size(file);
  std::printf("%d rows, %d pages: layout %.2f s, EndDocument %.2f s, PDF export %.2f s (%.2f ms a page), "
              "end to end %.2f s\n",
              rows, report.PageCount(), laidOut, ended - laidOut, exported, exported * 1000 / pages, ended + exported);
  std::printf("  memory: %.1f MB resident before the export (peak so far %.1f MB), %.1f MB peak during it "
              "(+%.1f MB)\n",
              residentBefore, peakBefore, exportPeak, exportPeak - residentBefore);
  std::printf("  file: %.1f MB, %.1f KB a page\n", bytes / 1048576.0, bytes / pages / 1024);
  std::filesystem::remove(file);
}

} // namespace

int main(int argc, char** argv) {
  installFontTextMeasurer();
  setReferenceScreenDpi(96);
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i)
    sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty())
    sizes.push_back(100000);
  for (const int rows : sizes)
    run(rows, folder);
  return 0;
}
