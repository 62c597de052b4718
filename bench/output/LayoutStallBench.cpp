// The report previews of a long list in the real main window (offscreen): the summary
// report and the PDF list of a recursive listing of a make_tree.py tree, each run from the
// filled grid to the preview window shown, while a 5 ms timer probe measures the window's
// longest stall. Each preview runs twice, interleaved: as before, with the progress left at
// the end of the fill while the pages are laid out (the window repaints only at progress
// steps, so it could not answer through the layout), and as now, through the window's own
// host: the summary report sorts, groups and lays out on a worker, and so does the PDF
// list (its columns measured over every row, then its pages). Best and median of the
// repeats; beside the longest stall, the window thread's most processor time in one turn.
//
// Then the window's whole commands, each from its menu or button to its end: the summary
// report's PDF preview, PDF save, text save and text preview, and the PDF list's save and
// preview.
//
//   bench_layout_stall [TREE [FILES [REPEATS [COMMAND-SUBSTRING]]]]
//     (default /tmp/foliant-output-bench-tree, 200000 files, 3 repeats; with a substring only
//     the whole commands whose names hold it)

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
#include <string>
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
  bench::StallFigures stall;
  double seconds = 0;
};

} // namespace

int main(int argc, char** argv) {
  const std::string tree = argc > 1 ? argv[1] : "/tmp/foliant-output-bench-tree";
  const int files = argc > 2 ? std::atoi(argv[2]) : 200000;
  const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const std::string only = argc > 4 ? argv[4] : "";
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
      run.stall = meter.stop();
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
  for (int r = 0; r < (only.empty() ? repeats : 0); ++r) {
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
    std::vector<bench::StallFigures> stalls;
    std::vector<double> seconds;
    for (const Run& r : runs) {
      stalls.push_back(r.stall);
      seconds.push_back(r.seconds);
    }
    std::printf("%-44s %s (the last from %.2f s)   to the end %6.2f / %6.2f s\n", what,
                bench::stallSummary(stalls).c_str(), runs.back().stall.wallAtSeconds,
                *std::min_element(seconds.begin(), seconds.end()), bench::median(seconds));
  };
  std::printf("%d entries; window's longest stall and its thread's most processor time in one turn, best / median "
              "of %d\n",
              list.rowCount(), repeats);
  if (only.empty()) {
    print("summary report, progress held at the fill's end", summaryBefore);
    print("summary report, laid out on a worker", summaryAfter);
    print("PDF list, progress held at the fill's end", listBefore);
    print("PDF list, laid out on a worker", listAfter);
  }

  // The whole commands as the window runs them, from the menu or button to their end: the
  // fill, the report's own steps, the file written or the preview shown.
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "foliant-layout-stall-out";
  outputs.SaveDialog = [&](const TSaveDialogRequest& r) {
    return std::optional<std::filesystem::path>(out.string() + "." + r.DefaultExtension);
  };
  outputs.OpenFile = [](const std::filesystem::path&, const std::filesystem::path&) { return 42; };
  closer.shown = nullptr;
  constexpr int kExportTypePdf = 5;
  std::vector<std::pair<const char*, std::function<void()>>> commands{
      {"summary report: PDF preview", [&] { outputs.btnReportClick(raPDFPreview); }},
      {"summary report: save as PDF", [&] { outputs.btnReportClick(raPDFSave); }},
      {"summary report: save as text", [&] { outputs.btnReportClick(raTextSave); }},
      {"summary report: text preview", [&] { outputs.btnReportClick(raTextPreview); }},
      {"PDF list: save",
       [&] {
         form.controls().cbExportType->setCurrentIndex(kExportTypePdf);
         outputs.btnPreviewSaveClick(mdSave);
       }},
      {"PDF list: preview",
       [&] {
         form.controls().cbExportType->setCurrentIndex(kExportTypePdf);
         outputs.btnPreviewSaveClick(mdPreview);
       }},
  };
  std::erase_if(commands, [&](const auto& command) { return std::string(command.first).find(only) == std::string::npos; });
  std::vector<std::vector<Run>> commandRuns(commands.size());
  for (int r = 0; r < repeats; ++r)
    for (std::size_t c = 0; c < commands.size(); ++c) {
      meter.start();
      commands[c].second();
      Run run;
      run.stall = meter.stop();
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
