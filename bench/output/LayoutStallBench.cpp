// The report previews of a long list in the real main window (offscreen): the summary
// report and the PDF list of a recursive listing of a make_tree.py tree, each run from the
// filled grid to the preview window shown, while a 5 ms timer probe measures the window's
// longest stall. Each preview runs twice, interleaved: as before, with the progress left at
// the end of the fill while the pages are laid out (the window repaints only at progress
// steps, so it could not answer through the layout), and as now, through the window's own
// host: the PDF list's layout moves a progress step of its own, the summary report sorts,
// groups and lays out on a worker. Best and median of the repeats.
//
// Then the window's whole commands, each from its menu or button to its end: the summary
// report's PDF preview, PDF save, text save and text preview, and the PDF list's save.
//
//   bench_layout_stall [TREE [FILES [REPEATS]]]   (default /tmp/foliant-output-bench-tree,
//                                                   200000 files, 3 repeats)

#include "app/MainWindowParts.h"
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/core/TaskbarProgress.h"
#include "app/listing/TListingController.h"
#include "app/listing/TSearchFileList.h"
#include "app/listing/TShellTree.h"
#include "app/outputs/TFileListSource.h"
#include "app/outputs/TFormOutputs.h"
#include "app/reportpreview/TReportPreviewForm.h"
#include "bench/output/BenchListing.h"
#include "bench/output/BenchWindow.h"
#include "bench/support/SilentMessages.h"
#include "bench/support/StallMeter.h"
#include "output/commands/GridStyle.h"
#include "output/commands/OutputFiles.h"
#include "output/commands/StagingGridFill.h"
#include "output/summary/SummaryGrid.h"
#include "output/summary/SummaryReportRequest.h"
#include "output/summary/TSummaryReport.h"
#include "prefs/TCustomPrefs.h"
#include "report/TGDIPages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace foliant;

namespace {

// The window's output host as it was: a layout after the fill moved no progress of its own.
class HostWithoutLayoutProgress final : public IOutputHost {
public:
  explicit HostWithoutLayoutProgress(TFormOutputs& outputs) : m_outputs(outputs) {}
  std::optional<std::filesystem::path> askSaveFileName(const TSaveDialogRequest& r) override { return m_outputs.askSaveFileName(r); }
  int openFile(const std::filesystem::path& f, const std::filesystem::path& d) override { return m_outputs.openFile(f, d); }
  bool askYesNo(const std::string& q) override { return m_outputs.askYesNo(q); }
  void showInformation(const std::string& t) override { m_outputs.showInformation(t); }
  void showError(const std::string& t) override { m_outputs.showError(t); }
  void setProgress(int position) override { m_outputs.setProgress(position); }
  std::filesystem::path temporaryFolder() override { return m_outputs.temporaryFolder(); }
  void printGrid(TCellGrid& grid) override { m_outputs.printGrid(grid); }
  void showGridPrintPreview(TCellGrid& grid) override { m_outputs.showGridPrintPreview(grid); }
  bool copyGridToClipboard(const TCellGrid& grid, bool html) override { return m_outputs.copyGridToClipboard(grid, html); }
  Printer* reportPrinter() override { return m_outputs.reportPrinter(); }
  IReportUi& reportUi() override { return m_outputs.reportUi(); }
  TReportPdfExporter& pdfExporter() override { return m_outputs.pdfExporter(); }

private:
  TFormOutputs& m_outputs;
};

// Closes each report preview as soon as it is shown, and notes when.
class PreviewCloser : public QObject {
public:
  std::function<void()> shown;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<TReportPreviewForm*>(watched)) {
      if (shown)
        shown();
      QTimer::singleShot(0, static_cast<QWidget*>(watched), &QWidget::close);
    }
    return false;
  }
};

struct Run {
  double stallMs = 0;
  double stallAt = 0; // seconds after the start
  double seconds = 0;
};

} // namespace

int main(int argc, char** argv) {
  const std::string tree = argc > 1 ? argv[1] : "/tmp/foliant-output-bench-tree";
  const int files = argc > 2 ? std::atoi(argv[2]) : 200000;
  const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::makeTree(tree, files);

  bench::BenchWindow window(tree, std::filesystem::temp_directory_path() / "foliant-layout-stall-bench.xml");
  TForm1& form = window.form();
  const TMainWindowParts& parts = window.parts();
  const TFileListModel& list = parts.listing.controller().fileList();
  TFormOutputs& outputs = parts.outputs;
  HostWithoutLayoutProgress before(outputs);
  const TCustomPrefs& prefs = *form.prefs();
  const TFileListSource source(list, parts.listing.fileListView());

  PreviewCloser closer;
  app.installEventFilter(&closer);
  bench::StallMeter meter;
  const auto measure = [&](const std::function<void()>& output) {
    Run run;
    closer.shown = [&] {
      run.stallMs = meter.stopMs();
      run.stallAt = meter.longestAtSeconds();
      run.seconds = meter.elapsedSeconds();
    };
    // The progress as the window shows it through an output: at its end after the fill.
    form.showProgress(100);
    form.setProgressPosition(100);
    meter.start();
    output();
    form.hideProgress();
    return run;
  };
  const auto summary = [&](IOutputHost& host) {
    return [&] {
      TSummaryReportRequest request;
      request.Caption = "File List";
      request.Scope = {true, false, list.result().folderPath(0)};
      TSummaryReport(outputs.grid(), host).Run(raPDFPreview, request, prefs);
    };
  };
  const auto pdfList = [&](IOutputHost& host) {
    return [&] {
      TOutputRequest request;
      request.Format = fmtPDF;
      request.Mode = mdPreview;
      request.Caption = "File List";
      TGridOutput(outputs.grid(), host).Run(request, prefs);
    };
  };
  std::vector<Run> summaryBefore, summaryAfter, listBefore, listAfter;
  for (int r = 0; r < repeats; ++r) {
    FillSummaryGrid(outputs.grid(), source, prefs, TGridStyleContext{});
    summaryBefore.push_back(measure(summary(before)));
    summaryAfter.push_back(measure(summary(outputs)));
    TGridFillRequest fill;
    fill.Format = fmtPDF;
    fill.Mode = mdPreview;
    FillGridFromFileList(outputs.grid(), source, prefs, TGridStyleContext{}, fill);
    listBefore.push_back(measure(pdfList(before)));
    listAfter.push_back(measure(pdfList(outputs)));
  }
  const auto print = [](const char* what, const std::vector<Run>& runs) {
    std::vector<double> stalls, seconds;
    for (const Run& r : runs) {
      stalls.push_back(r.stallMs);
      seconds.push_back(r.seconds);
    }
    std::printf("%-44s longest stall %7.0f / %7.0f ms (the last from %.2f s)   to the preview %6.2f / %6.2f s\n",
                what, *std::min_element(stalls.begin(), stalls.end()), bench::median(stalls), runs.back().stallAt,
                *std::min_element(seconds.begin(), seconds.end()), bench::median(seconds));
  };
  std::printf("%d entries; best / median of %d\n", list.rowCount(), repeats);
  print("summary report, progress held at the fill's end", summaryBefore);
  print("summary report, layout moves the progress", summaryAfter);
  print("PDF list, progress held at the fill's end", listBefore);
  print("PDF list, layout moves the progress", listAfter);

  // The whole commands as the window runs them, from the menu or button to their end: the
  // fill, the report's own steps, the file written or the preview shown.
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "foliant-layout-stall-out";
  outputs.SaveDialog = [&](const TSaveDialogRequest& r) {
    return std::optional<std::filesystem::path>(out.string() + "." + r.DefaultExtension);
  };
  outputs.OpenFile = [](const std::filesystem::path&, const std::filesystem::path&) { return 42; };
  closer.shown = nullptr;
  constexpr int kExportTypePdf = 5;
  const std::vector<std::pair<const char*, std::function<void()>>> commands{
      {"summary report: PDF preview", [&] { outputs.btnReportClick(raPDFPreview); }},
      {"summary report: save as PDF", [&] { outputs.btnReportClick(raPDFSave); }},
      {"summary report: save as text", [&] { outputs.btnReportClick(raTextSave); }},
      {"summary report: text preview", [&] { outputs.btnReportClick(raTextPreview); }},
      {"PDF list: save",
       [&] {
         form.controls().cbExportType->setCurrentIndex(kExportTypePdf);
         outputs.btnPreviewSaveClick(mdSave);
       }},
  };
  std::vector<std::vector<Run>> commandRuns(commands.size());
  for (int r = 0; r < repeats; ++r)
    for (std::size_t c = 0; c < commands.size(); ++c) {
      meter.start();
      commands[c].second();
      Run run;
      run.stallMs = meter.stopMs();
      run.stallAt = meter.longestAtSeconds();
      run.seconds = meter.elapsedSeconds();
      commandRuns[c].push_back(run);
    }
  std::printf("whole commands (time to their end):\n");
  for (std::size_t c = 0; c < commands.size(); ++c)
    print(commands[c].first, commandRuns[c]);
  for (const char* extension : {".pdf", ".txt"})
    std::filesystem::remove(out.string() + extension);
  form.close();
  return 0;
}
