// Dir Tree benchmark: a tree of 102,050 folders (50 x 40 x 50) with one file in each leaf
// folder, made once; then the recursive scan, and the text, RTF, XML and PDF outputs of
// it (the PDF laid out on A4 at screen resolution, as without a printer, and written with
// the program's export options). Prints the time, the output's size and the peak resident
// memory of each step.
//
// usage: bench_dirtree [TREE [OUT]]   (defaults /tmp/foliant-dirtree-tree, /tmp/foliant-dirtree-out)

#include "bench/support/DirTreeBenchTree.h"
#include "bench/support/ProcessMemory.h"
#include "output/commands/ReportPdfSettings.h"
#include "output/dirtree/DirTreeLines.h"
#include "output/dirtree/DirTreeReport.h"
#include "output/dirtree/DirTreeRichText.h"
#include "output/dirtree/DirTreeRtf.h"
#include "output/dirtree/DirTreeXml.h"
#include "output/dirtree/TDirTreeScanner.h"
#include "platform/base/TextMeasurer.h"
#include "report/pdfexport/TReportPdfExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace foliant;
namespace fs = std::filesystem;

void step(const char* name, const std::function<std::string()>& run) {
  bench::resetPeakMemory();
  const auto start = std::chrono::steady_clock::now();
  const std::string what = run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-12s %8.3f s  peak %7.1f MB  %s\n", name, seconds, bench::statusMb("VmHWM"), what.c_str());
  std::fflush(stdout);
}

std::string sizeOf(const fs::path& file) { return std::to_string(fs::file_size(file) / 1024) + " KB"; }

} // namespace

int main(int argc, char** argv) {
  const fs::path tree = argc > 1 ? argv[1] : "/tmp/foliant-dirtree-tree";
  const fs::path out = argc > 2 ? argv[2] : "/tmp/foliant-dirtree-out";
  bench::makeDirTreeBenchTree(tree, 1);
  fs::create_directories(out);
  setReferenceScreenDpi(96);

  TDirTreeScanResult result;
  step("scan", [&] {
    TDirTreeScanOptions options;
    options.folder = tree.string();
    options.recursive = true;
    std::atomic<bool> stop{false};
    result = TDirTreeScanner(options).run(stop);
    return std::to_string(result.folders) + " folders, " + std::to_string(result.files) + " files";
  });
  const TDirTreeText text{result.tree, tree.string(), result.folders, result.files};
  step("text", [&] {
    SaveDirTreeText(out / "tree.txt", text);
    return sizeOf(out / "tree.txt");
  });
  step("rtf", [&] {
    SaveDirTreeRtf(out / "tree.rtf", text);
    return sizeOf(out / "tree.rtf");
  });
  step("xml", [&] {
    SaveDirTreeXml(out / "tree.xml", text, "/usr/bin/foliantpro");
    return sizeOf(out / "tree.xml");
  });
  std::unique_ptr<TGDIPages> report;
  step("pdf layout", [&] {
    const TRichTextDocument lines = DirTreeToRichText(text);
    report = LayOutDirTreeReport(
        nullptr, TDirTreeReportContent::Of(text, lines, "File List", {true, "13/12/2025 12:00", true, "FoliantPro"}));
    return std::to_string(report->PageCount()) + " pages";
  });
  step("pdf export", [&] {
    const TReportPdfExportResult written =
        TReportPdfExport(*report, ReportPdfExportOptions(nullptr)).ExportPdfFile(out / "tree.pdf", false, false);
    return written.Written() ? sizeOf(out / "tree.pdf") : "failed: " + written.Error;
  });
  return 0;
}
