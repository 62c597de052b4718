// Output benchmark: a 10^5-item recursive listing (the window's listing controller on a
// make_tree.py tree) copied into the staging grid as the Save command does (the file list
// read through its model, ".." prefixes), then saved as CSV; and the fill of an XLS or RTF
// save, which also fits the column widths and row heights with the installed fonts; time of
// each step and the memory above the finished listing.
//
// usage: bench_output [TREE [FILES]]   (default /tmp/foliant-output-bench-tree, 100000)

#include "app/outputs/TFileListSource.h"
#include "bench/output/BenchListing.h"
#include "gridout/TCellGrid.h"
#include "output/commands/GridStyle.h"
#include "output/commands/StagingGridFill.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "prefs/TCustomPrefs.h"

#include <QGuiApplication>

#include <algorithm>
#include <filesystem>

using namespace foliant;
using namespace foliant::bench;

int main(int argc, char** argv) {
  const std::string tree = argc > 1 ? argv[1] : "/tmp/foliant-output-bench-tree";
  const int files = argc > 2 ? std::atoi(argv[2]) : 100000;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  installFontTextMeasurer();
  makeTree(tree, files);

  const TreeListing listing(tree);
  const TFileListModel& list = listing.list();

  const TCustomPrefs prefs;
  const TGridStyleContext style{tree};
  TGridFillRequest request;
  request.DotDotFiles = true;
  const std::filesystem::path csv = std::filesystem::temp_directory_path() / "foliant-output-bench.csv";
  const long startKb = bench::statusKb("VmRSS");
  double bestRead = 1e9, bestFill = 1e9, bestSave = 1e9, bestSizedFill = 1e9;
  TGridFillRequest sizedRequest = request;
  sizedRequest.Format = fmtXLS;
  long peakKb = 0;
  std::size_t gridBytes = 0;
  for (int run = 0; run < 3; ++run) {
    bench::resetPeakMemory();
    TCellGrid grid;
    const TFileListSource source(list, nullptr);
    auto t0 = Clock::now();
    std::vector<std::string> cells;
    std::size_t bytes = 0;
    for (int item = 0; item < source.itemCount(); ++item) {
      source.itemCells(item, cells);
      bytes += cells[0].size();
    }
    bestRead = std::min(bestRead, seconds(Clock::now() - t0));
    t0 = Clock::now();
    FillGridFromFileList(grid, source, prefs, style, request, [](int) {});
    bestFill = std::min(bestFill, seconds(Clock::now() - t0));
    t0 = Clock::now();
    grid.SaveAsDelimitedText(csv, true);
    bestSave = std::min(bestSave, seconds(Clock::now() - t0));
    gridBytes = grid.MemoryBytes();
    peakKb = std::max(peakKb, bench::statusKb("VmHWM") - startKb);
    t0 = Clock::now();
    FillGridFromFileList(grid, source, prefs, style, sizedRequest, [](int) {});
    bestSizedFill = std::min(bestSizedFill, seconds(Clock::now() - t0));
    if (bytes == 0)
      std::printf("no names read\n");
  }
  std::printf("reading the list's texts (5 columns): %.3f s\n", bestRead);
  std::printf("grid fill incl. reading and style: %.3f s\n", bestFill);
  std::printf("grid fill of an XLS or RTF save, sizes fitted: %.3f s\n", bestSizedFill);
  std::printf("CSV save: %.3f s, %.1f MB\n", bestSave,
              static_cast<double>(std::filesystem::file_size(csv)) / 1e6);
  std::printf("fill + save: %.3f s\n", bestFill + bestSave);
  std::printf("grid cells: %.1f MB; peak memory above the listing: %.1f MB\n", static_cast<double>(gridBytes) / 1e6,
              static_cast<double>(peakKb) / 1024.0);
  std::filesystem::remove(csv);
  return 0;
}
