#pragma once
// The main window's output commands: Preview and Save in the chosen export type, Print,
// Print Preview and Print Setup, the two clipboard copies, the summary report menu, and the
// save at the end of a command-line run.
//
// Each command copies the visible list (the file list, or the shell list in shell mode)
// into the staging grid (MyExGrid) styled from the preferences, then hands the grid to
// TGridOutput; the summary report fills the grid from the file list with its extra columns
// and hands it to TSummaryReport. A save of the file list asks for its file first and fills
// the grid while the save dialog is open, so the dialog comes as soon as the list is there;
// whatever the answer, the grid is whole before the dialog's answer is acted on. The hidden
// Grid tab shows the grid read-only. While it works the progress dialog and the taskbar
// button show how far it is; a failure is shown with its reason, the progress hidden and
// "Ready..." set.
//
// Wiring (main): TFormOutputs::install(form, listing) after the listing is installed; after
// the event loop, commandLineExitStatus() is the program's exit status when the loop
// itself ended with 0.

#include "gridout/TCellGrid.h"
#include "gridout/print/TGridPrinter.h"
#include "app/reportpreview/TReportPreviewUi.h"
#include "output/commands/IOutputHost.h"
#include "output/commands/OutputCodes.h"
#include "output/commands/StagingGridFill.h"
#include "output/commands/TGridOutput.h"
#include "report/pdfexport/TReportPdfExporter.h"

#include <QObject>

class QTimer;

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace foliant {

class IOutputList;
class Printer;
class TFileListModel;
class TForm1;
class TFormListing;
class TCellGridModel;
class TGridPreviewDialog;
struct TGridFillRequest;
struct TGridStyleContext;
struct TSummaryReportRequest;

class TFormOutputs final : public QObject, public IOutputHost, private IReportUi {
  Q_OBJECT
public:
  // Binds the output controls of `form` to the commands and plugs the command-line save
  // into `listing`. The form owns the result.
  static TFormOutputs& install(TForm1& form, TFormListing& listing);
  ~TFormOutputs() override;

  // The staging grid and what follows its fill.
  [[nodiscard]] TCellGrid& grid() { return m_grid; }
  [[nodiscard]] TGridOutput& output() { return m_output; }
  [[nodiscard]] TGridPrinter& gridPrinter() { return m_gridPrinter; }

  // 0, or 1 when the save of a command-line run failed.
  [[nodiscard]] int commandLineExitStatus() const { return m_exitStatus; }

  // The command handlers. Each returns how its output ended.
  TOutputStatus btnPreviewSaveClick(TOutputMode mode);
  TOutputStatus actPrintExecute();
  TOutputStatus actPrintPreviewExecute();
  void actPrintSetupExecute();
  // Tag 0 of the clipboard actions copies plain text, tag 1 HTML.
  TOutputStatus btnClipBoardClick(int tag);
  // The directory summary report of the report menu (and of command-line runs that store
  // "PDF Report" or "Text Report") over the file list.
  TOutputStatus btnReportClick(TReportAction action);
  // At the end of the first listing of a command-line run: once the property columns are
  // read (the progress dialog shows it; its Stop ends the wait), saves the list once in the
  // export type stored for such runs and notes the exit status.
  void commandLineSave();

  // Replaceable parts, for tests; empty ones use the real dialog, opener, folder, printer.
  std::function<std::optional<std::filesystem::path>(const TSaveDialogRequest& saveRequest)> SaveDialog;
  std::function<int(const std::filesystem::path& file, const std::filesystem::path& folder)> OpenFile;
  std::function<std::filesystem::path()> TemporaryFolder;
  // The printer of grid prints and reports; without it the one picked in Print Setup
  // (TForm1::printers()).
  std::function<std::unique_ptr<Printer>()> MakePrinter;
  // Called with the grid's print preview window before it runs.
  std::function<void(TGridPreviewDialog& dialog)> GridPreviewOpening;

  // IOutputHost.
  std::optional<std::filesystem::path> askSaveFileName(const TSaveDialogRequest& saveRequest) override;
  int openFile(const std::filesystem::path& file, const std::filesystem::path& folder) override;
  bool askYesNo(const std::string& question) override;
  void showInformation(const std::string& text) override;
  void showError(const std::string& text) override;
  void setProgress(int position) override;
  void startProgressStep(int maximum) override;
  // On a worker thread, with the progress dialog moving and a Cancel on it.
  bool runInBackground(const std::function<void(TBackgroundWork&)>& work) override;
  [[nodiscard]] std::filesystem::path temporaryFolder() override;
  void printGrid(TCellGrid& grid) override;
  void showGridPrintPreview(TCellGrid& grid) override;
  // The clipboard's contents are made on a worker, then put on the clipboard here.
  bool copyGridToClipboard(const TCellGrid& grid, bool asHTML) override;
  [[nodiscard]] Printer* reportPrinter() override;
  [[nodiscard]] IReportUi& reportUi() override { return *this; }
  [[nodiscard]] TReportPdfExporter& pdfExporter() override;

private:
  // IReportUi: the report windows, with the progress dialog out of their way.
  std::optional<TPageRange> ChoosePrintRange(Printer& printer, int pageCount) override;
  void ShowPreview(TGDIPages& report) override;
  bool RunPrintJob(Printer& printer, int pageCount, const std::function<void(Printer&)>& print) override;
  void ShowBusy(bool busy) override { m_reportUi.ShowBusy(busy); }

  enum class ListChoice { Visible, FileList };

  struct PendingFill;

  TFormOutputs(TForm1& form, TFormListing& listing);
  void connectControls();
  // Waits, with the progress shown, until the property columns hold every listed entry's
  // values, or until the user stops.
  void waitForColumnValues();
  // Runs a command that fills the grid; failures are reported here.
  TOutputStatus reportingFailures(const std::function<TOutputStatus()>& command);
  // Fills the grid from the list and runs the output.
  TOutputStatus outputList(TOutputFormat format, TOutputMode mode, ListChoice list);
  TOutputStatus fillAndRun(TOutputFormat format, TOutputMode mode, ListChoice list);
  // A save of the file list: the save dialog comes at once and the grid fills while it is
  // open; what is not filled when it closes is filled then, before anything is written.
  TOutputStatus saveFillingWhileAsking(TOutputFormat format, const TGridFillRequest& fill,
                                       const TGridStyleContext& style, const TCustomPrefs& prefs);
  // One slice of the pending fill, between the save dialog's events.
  void fillWhileAsking(QTimer& filler);
  // Fills what the pending fill has left, with the progress shown, and drops it.
  void finishPendingFill();
  TOutputStatus fillAndReport(TReportAction action);
  [[nodiscard]] TSummaryReportRequest summaryRequest() const;
  [[nodiscard]] std::string footerDateTime() const;
  // The file list's model in its final order, with the progress dialog shown for it.
  const TFileListModel& fileListForFill();
  void fillFromFileList(const TGridStyleContext& style, TOutputFormat format);
  [[nodiscard]] TGridStyleContext styleContext() const;
  [[nodiscard]] TOutputRequest outputRequest(TOutputFormat format, TOutputMode mode) const;
  [[nodiscard]] Printer& printer();
  [[nodiscard]] bool printerAvailable() const;
  void matchPrinterOrientation(TCellGrid& grid);
  void showProgress(int maximum);
  // The cells of the grid's close measured on a worker (runInBackground); throws
  // WorkCancelled when the user cancelled it.
  [[nodiscard]] TCellMeasuring measuringInBackground();

  TForm1& m_form;
  TFormListing& m_listing;
  TCellGrid m_grid;
  TGridPrinter m_gridPrinter;
  TGridOutput m_output;
  TReportPreviewUi m_reportUi;
  TReportPdfExporter m_pdfExporter;
  TCellGridModel* m_gridModel = nullptr;
  std::unique_ptr<Printer> m_printer;
  std::unique_ptr<PendingFill> m_pendingFill;
  int m_progressMaximum = 0;
  int m_progressShown = -1;
  int m_exitStatus = 0;
};

} // namespace foliant
