// Pages of a list's outputs with and without one long name: the PDF list, the directory
// summary, the grid print (A4, which the list may turn) and, with --rtf, the RTF document as
// LibreOffice prints it. The lists are the window's recursive listings of trees made by
// doc_tree.py: a copy-like documentation folder of about 9,000 entries, alone and with one name
// of 100, 160 or 200 letters, and 59 names in many scripts alone and with one of 130 letters.
// Each line gives the pages and their ratio to the same list without the long name.
//
//   bench_page_counts [--rtf] [--scripts-only] [--keep FOLDER] [--trees FOLDER]
//   --scripts-only: the many-script lists alone (LibreOffice takes minutes for the large ones);
//   --keep: the outputs stay in FOLDER, for reading them back;
//   --trees: where the trees are made (once; default the temp folder).

#include "app/outputs/TFileListSource.h"
#include "bench/output/BenchListing.h"
#include "bench/support/PdfPageCount.h"
#include "gridout/TCellGrid.h"
#include "gridout/print/TGridPrintEngine.h"
#include "output/commands/GridReport.h"
#include "output/commands/GridStyle.h"
#include "output/commands/StagingGridFill.h"
#include "output/summary/DirectorySummary.h"
#include "output/summary/SummaryGrid.h"
#include "output/summary/SummaryReportPages.h"
#include "output/summary/SummaryReportRequest.h"
#include "platform/base/TextMeasurer.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "prefs/TCustomPrefs.h"
#include "report/TGDIPages.h"
#include "report/pdfexport/TReportPdfExporter.h"
#include "rtf/TGridRTFIO.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace foliant;
using namespace foliant::bench;
namespace fs = std::filesystem;

namespace {

struct Pages {
  int list = 0;
  int summary = 0;
  int print = 0;
  int rtf = 0;
};

struct Options {
  bool rtf = false;
  bool scriptsOnly = false;
  fs::path keep;
  fs::path trees = fs::temp_directory_path();
};

fs::path makeTree(const Options& options, const std::string& kind, int longName) {
  const fs::path tree = options.trees / ("foliant-pages-" + kind + "-" + std::to_string(longName));
  const std::string command = "/usr/bin/python3 " FOLIANT_SOURCE_DIR "/bench/output/doc_tree.py '" + tree.string() +
                              "' " + kind + " --long " + std::to_string(longName);
  if (std::system(command.c_str()) != 0)
    std::exit(1);
  return tree;
}

void fillList(TCellGrid& grid, const TreeListing& listing, const fs::path& tree, TOutputFormat format) {
  TGridFillRequest request;
  request.Format = format;
  FillGridFromFileList(grid, TFileListSource(listing.list(), nullptr), TCustomPrefs(), TGridStyleContext{tree.string()},
                       request, [](int) {});
}

int exported(TGDIPages& report, const Options& options, const std::string& name) {
  if (!options.keep.empty() && !TReportPdfExporter().Export(report, options.keep / name, false, false).Written())
    std::printf("  %s not written\n", name.c_str());
  return report.PageCount();
}

int listPages(const TreeListing& listing, const fs::path& tree, const Options& options, const std::string& name) {
  TCellGrid grid;
  fillList(grid, listing, tree, fmtPDF);
  TGDIPages report(nullptr);
  LayOutGridReport(report, grid, TCustomPrefs(), {"Documents", true, "15/12/2026 18:15:52"});
  return exported(report, options, name + "-list.pdf");
}

int summaryPages(const TreeListing& listing, const fs::path& tree, const Options& options, const std::string& name) {
  const TCustomPrefs prefs;
  TCellGrid grid;
  FillSummaryGrid(grid, TFileListSource(listing.list(), nullptr), prefs, TGridStyleContext{tree.string()}, [](int) {});
  TSummaryReportRequest request;
  request.Caption = "Documents";
  request.StatusText = "benchmark";
  request.DateTime = "15/12/2026 18:15:52";
  request.Scope = {true, false, listing.list().result().folderPath(0)};
  const TDirectorySummary summary = SummarizeDirectories(grid, request.Scope);
  TGDIPages report(nullptr);
  LayOutSummaryReport(report, grid, summary, prefs, request);
  return exported(report, options, name + "-summary.pdf");
}

// A4 in tenths of a millimetre, upright, which the list may turn.
int printPages(const TreeListing& listing, const fs::path& tree) {
  TCellGrid grid;
  fillList(grid, listing, tree, fmtGridPrint);
  TGridPrintJob job{{0, 0, grid.ColCount() - 1, grid.RowCount() - 1}, 0, 2100, -2970, true};
  job.TurnedPageWidth = 2970;
  job.TurnedPageBottom = -2100;
  const TGridPrintEvents events;
  TGridPrintEngine engine(grid, events, job);
  return engine.Layout().PageCount();
}

// The RTF document as LibreOffice prints it, on A4 set up upright.
int rtfPages(const TreeListing& listing, const fs::path& tree, const std::string& name) {
  TCellGrid grid;
  fillList(grid, listing, tree, fmtRTF);
  TGridRTFIO rtf(&grid);
  TGridRTFIOOptions& options = rtf.Options();
  options.ExportOverwrite = omAlways;
  options.ExportShowInWord = false;
  options.ExportImages = false;
  options.ExportRTFCell = true;
  options.Title = DirectoryReportTitle("Documents");
  options.Paper = TRTFPage::Upright(11906, 16838);
  const fs::path folder = fs::temp_directory_path() / "foliant-pages-rtf";
  fs::create_directories(folder);
  const fs::path file = folder / (name + ".rtf");
  if (rtf.ExportToRtf(file) != TRTFExportResult::Written)
    return 0;
  const std::string convert = "HOME='" + folder.string() + "' soffice -env:UserInstallation=file://" +
                              folder.string() + "/profile --headless --norestore --convert-to pdf --outdir '" +
                              folder.string() + "' '" + file.string() + "' >/dev/null 2>&1";
  if (std::system(convert.c_str()) != 0)
    return 0;
  return pdfPageCount(fs::path(file).replace_extension(".pdf"));
}

Pages countPages(const Options& options, const std::string& kind, int longName) {
  const fs::path tree = makeTree(options, kind, longName);
  const TreeListing listing(tree.string());
  const std::string name = kind + std::to_string(longName);
  Pages pages;
  pages.list = listPages(listing, tree, options, name);
  pages.summary = summaryPages(listing, tree, options, name);
  pages.print = printPages(listing, tree);
  if (options.rtf)
    pages.rtf = rtfPages(listing, tree, name);
  return pages;
}

void printRow(const char* what, int longName, const Pages& pages, const Pages& without) {
  const auto ratio = [](int with, int alone) { return alone > 0 ? static_cast<double>(with) / alone : 0.0; };
  std::printf("%-8s %4d | list %4d (%.2fx) | summary %4d (%.2fx) | print %4d (%.2fx) | rtf %4d (%.2fx)\n", what,
              longName, pages.list, ratio(pages.list, without.list), pages.summary,
              ratio(pages.summary, without.summary), pages.print, ratio(pages.print, without.print), pages.rtf,
              ratio(pages.rtf, without.rtf));
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rtf") == 0)
      options.rtf = true;
    else if (std::strcmp(argv[i], "--scripts-only") == 0)
      options.scriptsOnly = true;
    else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc)
      options.keep = argv[++i];
    else if (std::strcmp(argv[i], "--trees") == 0 && i + 1 < argc)
      options.trees = argv[++i];
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  installFontTextMeasurer();
  setReferenceScreenDpi(96);
  if (!options.keep.empty())
    fs::create_directories(options.keep);
  std::printf("pages of each output; in brackets against the same list without the long name\n");
  if (!options.scriptsOnly) {
    const Pages doc = countPages(options, "doc", 0);
    printRow("doc", 0, doc, doc);
    for (const int letters : {100, 160, 200})
      printRow("doc", letters, countPages(options, "doc", letters), doc);
  }
  const Pages scripts = countPages(options, "scripts", 0);
  printRow("scripts", 0, scripts, scripts);
  printRow("scripts", 130, countPages(options, "scripts", 130), scripts);
  return 0;
}
