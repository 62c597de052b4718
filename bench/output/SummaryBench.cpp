// Summary report benchmark: the directory summary of a 10^5-file recursive listing (the
// window's listing controller on a make_tree.py tree) as the report menu makes it: the
// report grid filled from the file list, grouped by folder (each folder's subfolders read
// from disk; the sort by folder is timed alone too), then written as fixed-width text, and
// laid out as report pages and exported as PDF; time of each step and the memory above the
// finished listing.
//
// usage: bench_summary [TREE [FILES [KEEP_FOLDER]]]
//   (default /tmp/foliant-output-bench-tree, 100000; the outputs stay in KEEP_FOLDER if given)

#include "app/outputs/TFileListSource.h"
#include "bench/output/BenchListing.h"
#include "gridout/TCellGrid.h"
#include "output/commands/GridStyle.h"
#include "output/summary/DirectorySummary.h"
#include "output/summary/SummaryGrid.h"
#include "output/summary/SummaryReportPages.h"
#include "output/summary/SummaryReportRequest.h"
#include "output/summary/SummaryReportText.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "prefs/TCustomPrefs.h"
#include "report/TGDIPages.h"
#include "report/pdfexport/TReportPdfExporter.h"

#include <QGuiApplication>

#include <algorithm>
#include <filesystem>

using namespace foliant;
using namespace foliant::bench;
namespace fs = std::filesystem;

namespace {

struct Best {
  double fill = 1e9, order = 1e9, group = 1e9, text = 1e9, layout = 1e9, pdf = 1e9;
  long peakTextKb = 0, peakPdfKb = 0;
};

void keep(double& best, Clock::time_point since) { best = std::min(best, seconds(Clock::now() - since)); }

} // namespace

int main(int argc, char** argv) {
  const std::string tree = argc > 1 ? argv[1] : "/tmp/foliant-output-bench-tree";
  const int files = argc > 2 ? std::atoi(argv[2]) : 100000;
  const fs::path outputs = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  installFontTextMeasurer();
  makeTree(tree, files);

  const TreeListing listing(tree);
  const TCustomPrefs prefs;
  TSummaryReportRequest request;
  request.Caption = "File List";
  request.StatusText = "benchmark";
  request.DateTime = "13/12/2026 20:22:57";
  request.Scope = {true, false, listing.list().result().folderPath(0)};
  const fs::path text = outputs / "foliant-summary-bench.txt";
  const fs::path pdf = outputs / "foliant-summary-bench.pdf";

  const long startKb = statusKb("VmRSS");
  Best best;
  std::size_t sections = 0;
  int pages = 0;
  for (int run = 0; run < 3; ++run) {
    TCellGrid grid;
    auto t0 = Clock::now();
    FillSummaryGrid(grid, TFileListSource(listing.list(), nullptr), prefs, TGridStyleContext{tree}, [](int) {});
    keep(best.fill, t0);
    // The sort by folder alone (the grouping below sorts again, then finds the rows in order).
    t0 = Clock::now();
    (void)FolderRowOrder(grid);
    keep(best.order, t0);
    t0 = Clock::now();
    const TDirectorySummary summary = SummarizeDirectories(grid, request.Scope);
    keep(best.group, t0);
    sections = summary.Sections.size();
    t0 = Clock::now();
    SaveSummaryText(text, grid, summary, prefs, request);
    keep(best.text, t0);
    // Memory freed by a run stays with the process: the first run shows the peaks.
    if (run == 0)
      best.peakTextKb = statusKb("VmHWM") - startKb;

    t0 = Clock::now();
    TGDIPages report(nullptr);
    LayOutSummaryReport(report, grid, summary, prefs, request);
    keep(best.layout, t0);
    pages = report.PageCount();
    t0 = Clock::now();
    if (!TReportPdfExporter().Export(report, pdf, false, false).Written()) {
      std::printf("the PDF export failed\n");
      return 1;
    }
    keep(best.pdf, t0);
    if (run == 0)
      best.peakPdfKb = statusKb("VmHWM") - startKb;
  }
  std::printf("report grid fill (incl. reading the list and column sizing): %.3f s\n", best.fill);
  std::printf("the rows' order by folder: %.3f s\n", best.order);
  std::printf("grouping into %zu sections (subfolders read from disk): %.3f s\n", sections, best.group);
  std::printf("text: %.3f s, %.1f MB; fill + grouping + text: %.3f s; peak memory above the listing: %.1f MB\n",
              best.text, static_cast<double>(fs::file_size(text)) / 1e6, best.fill + best.group + best.text,
              static_cast<double>(best.peakTextKb) / 1024.0);
  std::printf("pages: %d laid out in %.3f s; PDF export %.3f s, %.1f MB; peak memory above the listing: %.1f MB\n",
              pages, best.layout, best.pdf, static_cast<double>(fs::file_size(pdf)) / 1e6,
              static_cast<double>(best.peakPdfKb) / 1024.0);
  std::printf("PDF report in all (fill + grouping + pages + export): %.3f s\n",
              best.fill + best.group + best.layout + best.pdf);
  if (argc <= 3) {
    fs::remove(text);
    fs::remove(pdf);
  }
  return 0;
}
