/*
 * Stands in for the Dir Tree tab's window in tests: each host call is recorded in a public field,
 * and each question (save name, print range, shell result, clipboard) returns a value the test set
 * beforehand. A test makes the host, builds a TDirTreeController over it and then sets
 * `controller`, after which folder and mask changes call peDirChange as the window's boxes would.
 * Background work runs inline on the calling thread, and the scripted report UI can write a PDF
 * from the preview.
 */
#pragma once
// The Dir Tree tab without a window: a host that records what the commands show and answers
// the dialogs as a test says.

#include "output/dirtree/DirTreeLines.h"
#include "output/dirtree/IDirTreeHost.h"
#include "output/dirtree/TDirTreeController.h"
#include "platform/os/ShellOpen.h"
#include "report/IReportPdfExporter.h"
#include "report/IReportUi.h"
#include "report/TGDIPages.h"

#include <optional>
#include <string>
#include <vector>

namespace foliant::dirtreetest {

// The print dialog and preview window, scripted.
class ScriptedReportUi final : public IReportUi {
public:
  // Records the page count the dialog was offered and returns the scripted range; the test sets
  // `answer` to pick one.
  std::optional<TPageRange> ChoosePrintRange(Printer&, int pageCount) override {
    dialogPageCount = pageCount;
    return answer;
  }
  // Records each preview's page count and whether a PDF exporter is attached; the export runs only
  // when previewPdf is set and an exporter exists.
  void ShowPreview(TGDIPages& report) override {
    ++previews;
    previewPages = report.PageCount();
    previewCanExportPdf = report.PdfExporter() != nullptr;
    // The preview's own PDF command.
    if (previewPdf && previewCanExportPdf)
      report.PdfExporter()->ExportPdfFile(report, previewPdf->string(), false, false);
  }

  std::optional<TPageRange> answer = TPageRange{1, 0};
  int dialogPageCount = 0;
  int previews = 0;
  int previewPages = 0;
  bool previewCanExportPdf = false;
  // Set: the shown preview writes its pages there as the user's PDF command would.
  std::optional<std::filesystem::path> previewPdf;
};

class RecordingHost final : public IDirTreeHost {
public:
  // Set after the controller is made: the boxes' change handlers run it, as the window's do.
  TDirTreeController* controller = nullptr;

  std::string folder;
  TDirTreeScanControls controls;
  TDirTreeExportIndex exportIndexValue = dtRTF;
  std::string caption = "File List";
  std::string temp;
  std::optional<std::filesystem::path> saveAnswer;
  int openCode = kShellOpenStarted;
  bool clipboardHoldsText = true;
  Printer* printerValue = nullptr;
  ScriptedReportUi ui;

  // What the commands did.
  std::vector<std::string> statuses; // "0:text" and "1:text", in order
  std::string dirTreeStatusText;
  std::vector<std::shared_ptr<const TDirTree>> shownTrees;
  std::string shownLines;
  std::int64_t unreadableShown = -1;
  std::vector<bool> scanningStates;
  std::vector<std::string> informations;
  std::vector<std::string> errors;
  std::vector<std::string> masksSet;
  std::vector<TDirTreeSaveDialog> dialogs;
  std::vector<std::pair<std::string, std::string>> opened;
  std::string clipboardRtf;
  std::string clipboardText;
  int progressMaximum = 0;
  bool progressShown = false;
  std::vector<int> progress;

  std::string folderText() const override { return folder; }
  std::string folderPath() const override { return folder; }
  // peDirChange runs only once `controller` is set, so filling the boxes before wiring the
  // controller does not start a scan.
  void setFolderText(const std::string& text) override {
    folder = text;
    if (controller != nullptr)
      controller->peDirChange();
  }
  TDirTreeScanControls scanControls() const override { return controls; }
  // Stored in controls.mask, so the next scanControls() returns the new mask; masksSet keeps every
  // mask set, in order.
  void setMaskText(const std::string& text) override {
    controls.mask = text;
    masksSet.push_back(text);
    if (controller != nullptr)
      controller->peDirChange();
  }
  TDirTreeExportIndex exportIndex() const override { return exportIndexValue; }
  std::string printCaption() const override { return caption; }

  void showTree(std::shared_ptr<const TDirTree> tree) override { shownTrees.push_back(std::move(tree)); }
  void showText(const TDirTreeText& text) override { shownLines = DirTreePlainText(text); }
  void showUnreadableFolders(std::int64_t count, const std::string&, int) override { unreadableShown = count; }

  // Stored as "panel:text", e.g. "0:Scanning", so one vector keeps the order across panels.
  void setStatusText(int panel, const std::string& text) override {
    statuses.push_back(std::to_string(panel) + ":" + text);
  }
  void setDirTreeStatusText(const std::string& text) override { dirTreeStatusText = text; }
  void setScanning(bool scanning) override { scanningStates.push_back(scanning); }
  void information(const std::string& text) override { informations.push_back(text); }
  void error(const std::string& text) override { errors.push_back(text); }
  void showProgress(int maximum) override {
    progressMaximum = maximum;
    progressShown = true;
  }
  void setProgress(int position) override { progress.push_back(position); }
  void hideProgress() override { progressShown = false; }
  // Background work runs here, moving the progress; the work numbered `cancelWork` (from 0)
  // is cancelled as soon as it starts, as by the progress dialog's Cancel.
  bool runInBackground(const std::function<void(TBackgroundWork&)>& work) override {
    // Works are numbered from 0 in call order, which is what cancelWork refers to.
    const int number = backgroundWorks++;
    // `here` is captured by reference inside its own initializer; this works because the callback
    // only runs after construction, during RunWork. The first callback ignores its argument and
    // asks for a stop when this work's number is cancelWork.
    TBackgroundWork here({[this, number, &here](int) {
                            if (cancelWork == number)
                              here.requestStop();
                          },
                          [this](int position) { setProgress(position); }});
    // Runs the work at once on this thread, so progress values land in `progress` before this
    // returns.
    return RunWork(work, here);
  }
  int backgroundWorks = 0;
  std::optional<int> cancelWork;

  // Every dialog's settings are kept; an empty saveAnswer plays a cancelled dialog.
  std::optional<std::filesystem::path> askSaveFileName(const TDirTreeSaveDialog& dialog) override {
    dialogs.push_back(dialog);
    return saveAnswer;
  }
  std::string tempFolder() const override { return temp; }
  // Records the file and folder; the result is openCode, which defaults to the started code.
  int openWithShell(const std::string& fileName, const std::string& inFolder) override {
    opened.emplace_back(fileName, inFolder);
    return openCode;
  }
  // Both formats are kept; the return value tells the controller whether the clipboard took the
  // text.
  bool copyToClipboard(std::string rtf, std::string plainText) override {
    clipboardRtf = std::move(rtf);
    clipboardText = std::move(plainText);
    return clipboardHoldsText;
  }

  Printer* printer() override { return printerValue; }
  IReportUi* reportUi() override { return &ui; }
  TReportPdfExportHooks pdfExportHooks() override { return {}; }
  // Fixed footer values, so expected output does not depend on the clock.
  TDirTreeFooter footer() const override { return {true, "04/03/2015 15:16", true, "Footer"}; }
  std::string applicationPath() const override { return "/opt/foliant/foliantpro"; }
};

} // namespace foliant::dirtreetest
