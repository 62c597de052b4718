// Opening the grid's Print Preview on a long list: how long until the first page is shown,
// how long until every page is laid out (End reaches the last page), and the longest time
// the window thread could not answer meanwhile (a 5 ms timer probe), for each row count
// given; the best and the median of the repeats, runs interleaved.
//
//   gridpreview_stall_bench [--repeats R] [rows ...]   (default 200000 1000000, 3 repeats)
// Offscreen unless QT_QPA_PLATFORM says otherwise.

#include "app/gridpreview/TGridPreviewDialog.h"
#include "bench/support/BenchTiming.h"
#include "bench/support/FileListGrid.h"
#include "bench/support/StallMeter.h"
#include "gridout/TCellGrid.h"
#include "gridout/TPrintSettings.h"
#include "gridout/print/TGridPrinter.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "platform/print/FakePrinter.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

using namespace foliant;

namespace {

struct Opening {
  double firstPageSeconds = 0;
  double allPagesSeconds = 0;
  double longestStallMs = 0;
  int pages = 0;
};

Opening openPreview(TCellGrid& grid) {
  TGridPrinter printer(grid);
  FakePrinter paper;
  TGridPreviewDialog dialog(printer, paper);
  bench::StallMeter meter;
  Opening opening;
  bool shown = false;
  bool laidOut = false;
  // The window closes once it has shown a page and laid out every page.
  const auto closeWhenDone = [&] {
    if (shown && laidOut)
      dialog.accept();
  };
  QObject::connect(&dialog, &TGridPreviewDialog::pageShown, [&](int) {
    if (shown)
      return;
    shown = true;
    opening.firstPageSeconds = meter.elapsedSeconds();
    closeWhenDone();
  });
  QObject::connect(&dialog, &TGridPreviewDialog::layoutFinished, [&] {
    if (laidOut)
      return;
    laidOut = true;
    opening.allPagesSeconds = meter.elapsedSeconds();
    opening.pages = dialog.pageCount();
    closeWhenDone();
  });
  meter.start();
  dialog.exec();
  opening.longestStallMs = meter.stopMs();
  return opening;
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  installFontTextMeasurer();
  int repeats = 3;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeats") == 0 && i + 1 < argc)
      repeats = std::max(1, std::atoi(argv[++i]));
    else
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty())
    sizes = {200000, 1000000};
  std::map<int, std::unique_ptr<TCellGrid>> grids;
  for (const int rows : sizes) {
    grids[rows] = std::make_unique<TCellGrid>();
    bench::fillFileListGrid(*grids[rows], rows);
    grids[rows]->PrintSettings() = TPrintSettings::StagingGridDefaults();
  }
  std::map<int, std::vector<Opening>> runs;
  for (int r = 0; r < repeats; ++r)
    for (const int rows : sizes)
      runs[rows].push_back(openPreview(*grids[rows]));
  std::printf("Print Preview: rows, pages, first page s / all pages s / longest stall ms, each best / median\n");
  for (const int rows : sizes) {
    std::vector<double> first, all, stall;
    for (const Opening& o : runs[rows]) {
      first.push_back(o.firstPageSeconds);
      all.push_back(o.allPagesSeconds);
      stall.push_back(o.longestStallMs);
    }
    const auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("%8d %6d  %6.2f / %6.2f s  %6.2f / %6.2f s  %5.0f / %5.0f ms\n", rows, runs[rows].front().pages,
                best(first), bench::median(first), best(all), bench::median(all), best(stall), bench::median(stall));
  }
  return 0;
}
