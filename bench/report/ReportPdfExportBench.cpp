// A list report of N rows x 6 columns (DrawTextAcrossColumns) exported to a PDF file end to
// end: layout, EndDocument (page-number stamping), then the export with its atomic file.
// For each row count given it prints the times of the three steps, the resident memory
// before the export and the peak during it (the peak is reset first, so it is the
// export's own), and the file size. Run two sizes to see the export's memory stay flat.
//
//   bench_report_pdf_export [rows ...]     (default 100000)

#include "platform/base/TextMeasurer.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "platform/print/FakePrinter.h"
#include "report/TGDIPages.h"
#include "report/pdfexport/TReportPdfExport.h"

#include <chrono>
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

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(key + ":"))
      return std::stod(line.substr(key.size() + 1)) / 1024;
  return 0;
}

// Starts a new peak: the high-water mark drops to what is resident now.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::vector<std::string> listingRow(int i) {
  char size[32], modified[32], created[32];
  std::snprintf(size, sizeof size, "%d KB", (i * 7919) % 1000000);
  std::snprintf(modified, sizeof modified, "2024-03-%02d 12:%02d", 10 + i % 18, 10 + i % 50);
  std::snprintf(created, sizeof created, "2023-11-%02d 08:%02d", 10 + i % 18, 10 + i % 50);
  std::string name = "document_" + std::to_string(i);
  name += i % 10 == 0 ? "_with_a_long_descriptive_name_that_wraps_in_its_column.txt" : ".txt";
  static const char* const kinds[] = {"Text Document", "JPEG image", "File folder", "Application"};
  return {name, size, kinds[i % 4], modified, created, i % 3 ? "A" : "RHA"};
}

void layOut(TGDIPages& report, int rows) {
  report.SetFont(FontSpec{"Arial", 8});
  report.SetDocumentCaption("Benchmark listing");
  report.BeginDocument();
  report.AddHeaderLine("Benchmark listing");
  report.PushLayout();
  report.SetFontStyle(fsItalic);
  report.SetTextAlignment(raRight);
  report.AddPageNumberFooterAt("Page %d of %d", report.RightMarginPosMm());
  report.PopLayout();
  report.WriteTitle("/data/benchmark", true, 1);
  report.SetWordWrapLeftCols(true);
  report.DefineColumns(std::vector<int>{35, 18, 35, 35, 35, 35}, rcaLeft);
  report.SetFontStyle(fsBold);
  report.DrawTextAcrossColumns(
      std::vector<std::string>{"Name", "Size", "Item Type", "Date Modified", "Date Created", "Attributes"}, clSilver);
  report.SetFontStyle(0);
  for (int i = 0; i < rows; ++i)
    report.DrawTextAcrossColumns(listingRow(i));
}

void run(int rows, const std::filesystem::path& folder) {
  FakePrinter printer; // A4 at 600 dpi
  TGDIPages report(&printer);
  const auto start = Clock::now();
  layOut(report, rows);
  const double laidOut = since(start);
  report.EndDocument();
  const double ended = since(start);

  // Hand what layout freed back to the system, so the export's growth shows.
  malloc_trim(0);
  const double residentBefore = statusMb("VmRSS");
  const double peakBefore = statusMb("VmHWM");
  resetPeakMemory();
  const std::filesystem::path file = folder / ("report-" + std::to_string(rows) + ".pdf");
  const auto exportStart = Clock::now();
  const TReportPdfExportResult result = TReportPdfExport(report).ExportPdfFile(file, false, false);
  const double exported = since(exportStart);
  if (!result.Written()) {
    std::fprintf(stderr, "export failed: %s\n", result.Error.c_str());
    std::exit(1);
  }
  const double exportPeak = statusMb("VmHWM");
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
