// Printing a long list into a PDF file while the window's longest stall is measured (a
// 5 ms timer probe on the window thread): the grid's Print (the staging grid of a file list)
// and a report's Print (the list report's pages), each run the way the window ran them
// before (the job on the window thread) and the way it runs them now (on a worker in the
// print's own window, TPrintJobDialog). Best and median of the repeats, runs interleaved;
// the pages printed and the seconds each print took beside the stall.
//
//   bench_print_stall [--repeats R] [--grid-rows N] [--report-rows N]
//   (default 3 repeats, 250,000 grid rows and 250,000 report rows: over 5,000 pages each)
// Offscreen unless QT_QPA_PLATFORM says otherwise.

#include "app/printing/TPrintJobDialog.h"
#include "app/reportpreview/TReportPreviewUi.h"
#include "bench/report/BenchListReport.h"
#include "bench/support/BenchTiming.h"
#include "bench/support/FileListGrid.h"
#include "bench/support/PdfPageCount.h"
#include "bench/support/StallMeter.h"
#include "gridout/TCellGrid.h"
#include "gridout/TPrintSettings.h"
#include "gridout/print/TGridPrinter.h"
#include "platform/base/TextMeasurer.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "platform/print/QtPrinter.h"
#include "report/TGDIPages.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

struct Run {
  bench::StallFigures stall;
  double seconds = 0;
  int pages = 0;
};


// Runs `print` from the window's event loop with the stall meter going; counts the pages
// of `pdf` after.
Run measure(const fs::path& pdf, const std::function<void()>& print) {
  bench::StallMeter meter;
  Run run;
  QTimer::singleShot(0, [&] {
    meter.start();
    print();
    run.stall = meter.stop();
    run.seconds = meter.elapsedSeconds();
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  run.pages = bench::pdfPageCount(pdf);
  return run;
}

void report(const char* what, const std::vector<Run>& runs) {
  std::vector<bench::StallFigures> stalls;
  std::vector<double> seconds;
  for (const Run& r : runs) {
    stalls.push_back(r.stall);
    seconds.push_back(r.seconds);
  }
  std::printf("%-28s %6d pages  %s  print %6.2f / %6.2f s\n", what, runs.front().pages,
              bench::stallSummary(stalls).c_str(), *std::min_element(seconds.begin(), seconds.end()),
              bench::median(seconds));
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  installFontTextMeasurer();
  int repeats = 3;
  int gridRows = 250000;
  int reportRows = 250000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--repeats") == 0)
      repeats = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--grid-rows") == 0)
      gridRows = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--report-rows") == 0)
      reportRows = std::atoi(argv[i + 1]);
  }
  const fs::path pdf = fs::temp_directory_path() / "foliant-print-stall-bench.pdf";

  TCellGrid grid;
  bench::fillFileListGrid(grid, gridRows);
  grid.PrintSettings() = TPrintSettings::StagingGridDefaults();
  TGridPrinter gridPrinter(grid);

  auto reportPaper = QtPrinter::toPdfFile(pdf, 300);
  TGDIPages pages(reportPaper.get());
  setReferenceScreenDpi(96);
  LayOutListReport(pages, reportRows);
  pages.EndDocument();
  TReportPreviewUi window;

  std::vector<Run> gridBefore, gridAfter, reportBefore, reportAfter;
  for (int r = 0; r < repeats; ++r) {
    gridBefore.push_back(measure(pdf, [&] {
      auto paper = QtPrinter::toPdfFile(pdf, 300);
      gridPrinter.PrintGrid(*paper);
    }));
    gridAfter.push_back(measure(pdf, [&] {
      auto paper = QtPrinter::toPdfFile(pdf, 300);
      TPrintJobDialog job;
      job.run(*paper, 0, [&](Printer& printer) { gridPrinter.PrintGrid(printer); });
    }));
    reportBefore.push_back(measure(pdf, [&] {
      pages.SetUserInterface(nullptr);
      pages.PrintPageRange(1, 0);
    }));
    reportAfter.push_back(measure(pdf, [&] {
      pages.SetUserInterface(&window);
      pages.PrintPageRange(1, 0);
    }));
  }
  fs::remove(pdf);
  std::printf("Print into a PDF file: longest stall of the window, its thread's most processor time in one turn and "
              "time of the print, best / median of %d\n",
              repeats);
  report("grid, on the window thread", gridBefore);
  report("grid, on a worker", gridAfter);
  report("report, on the window thread", reportBefore);
  report("report, on a worker", reportAfter);
  return 0;
}
