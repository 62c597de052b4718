/*
 * Stands in for the window the output commands talk to. Each dialog answers from a public field
 * the test sets, and each call is appended to a public vector or counter for the test to check.
 * runInBackground hands the work to RunWork with a TBackgroundWork whose callbacks feed those same
 * progress records, and it can make one chosen work stop itself. Report output goes through a
 * RecordingReportUi, a FakePrinter offered only when withPrinter is set, and a TReportPdfExporter.
 */
#pragma once
// The output commands' window stand-in: dialogs answered from fields, everything the
// commands asked for recorded.

#include "output/commands/IOutputHost.h"
#include "output/commands/OutputFiles.h"
#include "platform/print/FakePrinter.h"
#include "report/IReportUi.h"
#include "report/TGDIPages.h"
#include "report/pdfexport/TReportPdfExporter.h"

#include <optional>
#include <string>
#include <vector>

namespace foliant::test {

class RecordingReportUi : public IReportUi {
public:
  // Records the page count each print dialog was shown with and returns printAnswer, whatever the
  // printer.
  std::optional<TPageRange> ChoosePrintRange(Printer&, int pageCount) override {
    printDialogs.push_back(pageCount);
    return printAnswer;
  }
  void ShowPreview(TGDIPages& report) override { previewedPages.push_back(report.PageCount()); }

  std::optional<TPageRange> printAnswer = TPageRange{1, 0};
  std::vector<int> printDialogs;
  std::vector<int> previewedPages;
};

class FakeOutputHost : public IOutputHost {
public:
  std::optional<std::filesystem::path> askSaveFileName(const TSaveDialogRequest& saveRequest) override {
    dialogs.push_back(saveRequest);
    return saveAnswer;
  }
  int openFile(const std::filesystem::path& file, const std::filesystem::path& folder) override {
    opened.emplace_back(file, folder);
    return openResult;
  }
  bool askYesNo(const std::string& question) override {
    questions.push_back(question);
    return yes;
  }
  void showInformation(const std::string& text) override { informations.push_back(text); }
  void showError(const std::string& text) override { errors.push_back(text); }
  void setProgress(int position) override { progress.push_back(position); }
  // Stores progress.size() as the step's first position, so the positions set afterwards belong to
  // this step; lastStepPositions depends on it.
  void startProgressStep(int maximum) override { progressSteps.push_back({maximum, progress.size()}); }
  // Background work runs here, moving the progress; the work numbered `cancelWork` (from 0)
  // is cancelled as soon as it starts, as by the progress dialog's Cancel.
  bool runInBackground(const std::function<void(TBackgroundWork&)>& work) override {
    // Numbers the works from 0 in call order; the post-increment gives the first work 0.
    const int number = backgroundWorks++;
    // The step callback captures `here` by reference. It runs only after construction, when the
    // work starts a step, and then asks that same object to stop if this is the work named by
    // cancelWork.
    TBackgroundWork here({[this, number, &here](int maximum) {
                            startProgressStep(maximum);
                            if (cancelWork == number)
                              here.requestStop();
                          },
                          [this](int position) { setProgress(position); }});
    return RunWork(work, here);
  }
  std::filesystem::path temporaryFolder() override { return tempFolder; }
  void printGrid(TCellGrid&) override { ++printed; }
  void showGridPrintPreview(TCellGrid&) override { ++printPreviews; }
  bool copyGridToClipboard(const TCellGrid&, bool asHTML) override {
    clipboard.push_back(asHTML);
    return true;
  }
  // Null unless withPrinter is set, so a test can act out a machine with no printer.
  Printer* reportPrinter() override { return withPrinter ? &printer : nullptr; }
  IReportUi& reportUi() override { return ui; }
  TReportPdfExporter& pdfExporter() override { return exporter; }

  int backgroundWorks = 0;
  std::optional<int> cancelWork;
  std::optional<std::filesystem::path> saveAnswer;
  std::vector<TSaveDialogRequest> dialogs;
  // Returned by every openFile call.
  int openResult = 42;
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> opened;
  bool yes = true;
  std::vector<std::string> questions, informations, errors;
  std::vector<int> progress;
  // Each further progress step: its maximum, and where its positions begin in `progress`.
  struct ProgressStep {
    int maximum;
    std::size_t firstPosition;
  };
  std::vector<ProgressStep> progressSteps;
  // The positions of the last step.
  [[nodiscard]] std::vector<int> lastStepPositions() const {
    // Empty before any step has started. Otherwise it holds the positions from the last step's
    // first index to the end of progress.
    return progressSteps.empty() ? std::vector<int>{}
                                 : std::vector<int>(progress.begin() + static_cast<std::ptrdiff_t>(progressSteps.back().firstPosition),
                                                    progress.end());
  }
  std::filesystem::path tempFolder;
  int printed = 0;
  int printPreviews = 0;
  std::vector<bool> clipboard;
  bool withPrinter = false;
  FakePrinter printer;
  RecordingReportUi ui;
  TReportPdfExporter exporter;
};

} // namespace foliant::test
