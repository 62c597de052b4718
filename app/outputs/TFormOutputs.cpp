#include "app/outputs/TFormOutputs.h"

#include "app/BackgroundProgress.h"
#include "app/SaveFileDialog.h"
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/columns/TPropertyColumnFeed.h"
#include "app/UserMessages.h"
#include "app/core/EventWait.h"
#include "app/core/SaveFolder.h"
#include "app/gridpreview/PrinterDialogs.h"
#include "app/gridpreview/TGridPreviewDialog.h"
#include "app/listing/TListingController.h"
#include "app/listing/TSearchFileList.h"
#include "app/listing/TShellCombo.h"
#include "app/listing/TShellList.h"
#include "app/listing/TShellTree.h"
#include "app/outputs/TCellGridModel.h"
#include "app/outputs/TFileListChanges.h"
#include "app/outputs/TFileListSource.h"
#include "app/outputs/TShellListSource.h"
#include "app/printing/TPrintJobDialog.h"
#include "app/printing/TPrinterChoice.h"
#include "app/printing/TPrinterSetupDialog.h"
#include "gridout/GridClipboard.h"
#include "output/commands/DateTimePattern.h"
#include "output/commands/GridStyle.h"
#include "output/commands/OutputFiles.h"
#include "output/commands/OutputTexts.h"
#include "output/commands/ReportPdfSettings.h"
#include "output/commands/StagingGridFill.h"
#include "output/summary/SummaryGrid.h"
#include "output/summary/SummaryReportRequest.h"
#include "output/summary/TSummaryReport.h"
#include "platform/fs/FileNameText.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "platform/os/UserFolders.h"
#include "platform/print/QtPrinter.h"
#include "prefs/ProductInfo.h"
#include "prefs/TCustomPrefs.h"
#include "prefs/TFormStorage.h"
#include "prefs/TabStatus.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <exception>

namespace foliant {
namespace {

namespace fs = std::filesystem;

// The item of "Folders only" in the files-and-folders list.
constexpr int kFoldersOnlyIndex = 1;

// The list's rows take their final order from a sort still running on a worker thread:
// wait for it, so that no row moves while the grid is filled.
void waitForListOrder(const TFileListModel& list) {
  while (list.sorting())
    waitForEvents([&list] { return !list.sorting(); }, QEventLoop::ExcludeUserInputEvents);
}

// How long the fill works at a time while the save dialog is open: the dialog answers the
// user between slices.
constexpr std::chrono::milliseconds kFillSlice{8};

// The staging grid on the hidden Grid tab, read-only.
QTableView* makeGridView(TCellGridModel& model) {
  auto* view = new QTableView;
  view->setObjectName("MyExGrid");
  view->setModel(&model);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  return view;
}

} // namespace

struct TFormOutputs::PendingFill {
  PendingFill(TCellGrid& grid, const TFileListModel& model, const QTableView* view, const TCustomPrefs& prefs,
              const TGridStyleContext& style, const TGridFillRequest& request, TFillProgress progress)
      : model(model), source(model, view), fill(grid, source, prefs, style, request, std::move(progress)),
        changes(
            model,
            [this](int row) {
              fill.ItemsMoved(row);
              if (listChanged)
                listChanged();
            },
            [this](int row) {
              fill.ItemsChanged(row);
              if (listChanged)
                listChanged();
            }) {}

  // Fills what is left in the list's final order and closes the grid: a sort still running
  // is waited for, and what a sort or new values changed meanwhile is filled again.
  void complete(const TCellMeasuring& measure) {
    do {
      waitForListOrder(model);
      fill.FillRows();
    } while (model.sorting());
    fill.Finish(measure);
  }

  const TFileListModel& model;
  const TFileListSource source;
  TFileListGridFill fill;
  const TFileListChanges changes;
  // Told after each change of the list has reached the fill.
  std::function<void()> listChanged;
};

TFormOutputs& TFormOutputs::install(TForm1& form, TFormListing& listing) {
  installFontTextMeasurer();
  auto* outputs = new TFormOutputs(form, listing);
  outputs->setParent(&form);
  return *outputs;
}

TFormOutputs::TFormOutputs(TForm1& form, TFormListing& listing)
    : m_form(form), m_listing(listing), m_gridPrinter(m_grid), m_output(m_grid, *this), m_reportUi(&form) {
  setObjectName("Outputs");
  m_grid.PrintSettings() = TPrintSettings::StagingGridDefaults();
  TReportPdfExportHooks& hooks = m_pdfExporter.Hooks();
  hooks.AskFileName = [this](const TReportPdfSaveDialog& dialog) {
    return askSaveFileName({dialog.FileName, dialog.DefaultExtension, dialog.Filter, 0});
  };
  hooks.ShowError = [this](const std::string& message) { showError(message); };
  hooks.OpenFile = [this](const fs::path& file) {
    return OpenFile ? OpenFile(file, file.parent_path())
                    : m_form.openWithShell(file, file.parent_path(), OpenFailedText(file));
  };
  hooks.SetBusyCursor = [this](bool busy) { m_reportUi.ShowBusy(busy); };
  hooks.ApplicationTitle = std::string(kProductName);
  // Without a system printer, printing goes to the file Print Setup proposes.
  form.printers().setFallbackFile([&form] {
    const TFormStorage* storage = form.formStorage();
    return InitialSaveFolder(storage ? &storage->storage() : nullptr) / (std::string(kProductName) + ".pdf");
  });
  m_gridModel = new TCellGridModel(m_grid, this);
  form.setGridView(makeGridView(*m_gridModel));
  connectControls();
  listing.setCommandLineSave([this] { commandLineSave(); });
}

TFormOutputs::~TFormOutputs() = default;

void TFormOutputs::connectControls() {
  const TForm1Controls& ui = m_form.controls();
  connect(ui.btnPreview, &QPushButton::clicked, this, [this] { btnPreviewSaveClick(mdPreview); });
  connect(ui.btnSave, &QPushButton::clicked, this, [this] { btnPreviewSaveClick(mdSave); });
  connect(ui.actPrint, &QAction::triggered, this, [this] { actPrintExecute(); });
  connect(ui.actPrintPreview, &QAction::triggered, this, [this] { actPrintPreviewExecute(); });
  connect(ui.actPrintSetup, &QAction::triggered, this, [this] { m_form.runGuarded([this] { actPrintSetupExecute(); }); });
  for (QAction* copy : {ui.actCopyPlainCB, ui.actCopyFormattedCB})
    connect(copy, &QAction::triggered, this, [this, copy] { btnClipBoardClick(copy->data().toInt()); });
  for (QAction* report : ui.puReport->actions())
    connect(report, &QAction::triggered, this,
            [this, report] { btnReportClick(static_cast<TReportAction>(report->data().toInt())); });
}

// ---- Commands -------------------------------------------------------------------------

TOutputStatus TFormOutputs::btnPreviewSaveClick(TOutputMode mode) {
  m_form.setStatusText(1, QString::fromLatin1(kCreatingPreviewText));
  m_form.controls().StatusBar1->repaint();
  const TOutputFormat format = FormatOfExportType(m_form.controls().cbExportType->currentIndex());
  const TOutputStatus status = outputList(format, mode, ListChoice::Visible);
  m_form.setStatusText(1, QString::fromLatin1(kReadyText));
  return status;
}

TOutputStatus TFormOutputs::actPrintExecute() { return outputList(fmtGridPrint, mdPrint, ListChoice::Visible); }

TOutputStatus TFormOutputs::actPrintPreviewExecute() {
  return outputList(fmtGridPrint, mdPreview, ListChoice::Visible);
}

void TFormOutputs::actPrintSetupExecute() {
  const TPrinterSetup setup = m_form.printers().current();
  QStringList installed;
  for (const std::string& name : QtPrinter::installedPrinters())
    installed << QString::fromStdString(name);
  TPrinterSetupDialog dialog(setup, installed, &m_form);
  if (dialog.exec() == QDialog::Accepted)
    m_form.printers().choose(dialog.chosen());
}

TOutputStatus TFormOutputs::btnClipBoardClick(int tag) {
  // The list in view, as the saves and the print take it: in shell mode the file list holds
  // nothing of what the user sees.
  return outputList(tag == 1 ? fmtClipboardHTML : fmtClipboardText, mdClipboard, ListChoice::Visible);
}

TOutputStatus TFormOutputs::btnReportClick(TReportAction action) {
  const TOutputStatus status = reportingFailures([&] { return fillAndReport(action); });
  m_form.setStatusText(1, QString::fromLatin1(kReadyText));
  return status;
}

void TFormOutputs::waitForColumnValues() {
  TPropertyColumnFeed* feed = m_listing.columnValuesFeed();
  if (feed == nullptr || !feed->busy() || m_form.state().StopRequested)
    return;
  const std::uint64_t first = feed->filesDelivered();
  const auto entries = static_cast<int>(std::min<std::size_t>(m_listing.controller().fileList().result().size(), INT_MAX));
  m_form.showProgress(entries);
  QProgressDialog& progress = *m_form.progressDialog();
  const QString label = progress.labelText();
  progress.setLabelText(tr("Reading file properties. Please Wait..."));
  progress.setCancelButtonText(tr("Stop"));
  // Stop ends the wait: the list is saved with the values read so far. Closing the window
  // ends it too, and the run with it.
  m_form.state().CloseEndsWait = true;
  while (feed->busy() && !progress.wasCanceled() && !m_form.state().StopRequested) {
    waitForEvents([feed] { return !feed->busy(); });
    m_form.setProgressPosition(static_cast<int>(std::min<std::uint64_t>(feed->filesDelivered() - first, INT_MAX)));
  }
  m_form.state().CloseEndsWait = false;
  progress.setCancelButtonText(QString());
  progress.setLabelText(label);
  m_form.hideProgress();
}

void TFormOutputs::commandLineSave() {
  waitForColumnValues();
  // The window was closed during the wait: the run ends unsaved, as a cancelled save does.
  if (m_form.state().CloseRequested) {
    m_exitStatus = 0;
    return;
  }
  const TCustomPrefs* prefs = m_form.prefs();
  const TContextSave save = ContextSaveOf(prefs ? prefs->ContextSaveType : std::string());
  const TOutputStatus status =
      save.Report ? btnReportClick(*save.Report) : outputList(save.Format, mdSave, ListChoice::FileList);
  m_exitStatus = (status == TOutputStatus::Done || status == TOutputStatus::Cancelled) ? 0 : 1;
}

// ---- Fill and run ---------------------------------------------------------------------

TOutputStatus TFormOutputs::reportingFailures(const std::function<TOutputStatus()>& command) {
  TOutputStatus status = TOutputStatus::Failed;
  try {
    const TCellGridModel::Change gridChange(*m_gridModel);
    status = command();
  } catch (const WorkCancelled&) {
    status = TOutputStatus::Cancelled;
  } catch (...) {
    m_form.reportUnhandledError(std::current_exception());
    return TOutputStatus::Failed;
  }
  m_form.hideProgress();
  return status;
}

TOutputStatus TFormOutputs::outputList(TOutputFormat format, TOutputMode mode, ListChoice list) {
  return reportingFailures([&] { return fillAndRun(format, mode, list); });
}

const TFileListModel& TFormOutputs::fileListForFill() {
  const TFileListModel& model = m_listing.controller().fileList();
  showProgress(FileListFillProgressMaximum(model.rowCount()));
  waitForListOrder(model);
  return model;
}

TOutputStatus TFormOutputs::fillAndRun(TOutputFormat format, TOutputMode mode, ListChoice list) {
  const TCustomPrefs* prefs = m_form.prefs();
  if (prefs == nullptr)
    return TOutputStatus::NotAvailable;
  const TGridStyleContext style = styleContext();
  const TForm1Controls& ui = m_form.controls();
  TGridFillRequest fill{format, mode, ui.cbHeaders->isChecked(), ui.cbHyperlink->isChecked(), ui.cbDbl->isChecked()};
  if (list == ListChoice::FileList || m_listing.fileListVisible()) {
    if (mode == mdSave)
      return saveFillingWhileAsking(format, fill, style, *prefs);
    PendingFill(m_grid, fileListForFill(), m_listing.fileListView(), *prefs, style, fill,
                [this](int position) { setProgress(position); })
        .complete(measuringInBackground());
  } else {
    const TShellListSource source(m_listing.controller().shellList(), m_listing.shellListView());
    FillGridFromShellList(m_grid, source, *prefs, style, fill, measuringInBackground());
  }
  return m_output.Run(outputRequest(format, mode), *prefs);
}

TOutputStatus TFormOutputs::saveFillingWhileAsking(TOutputFormat format, const TGridFillRequest& fill,
                                                   const TGridStyleContext& style, const TCustomPrefs& prefs) {
  const TFileListModel& model = m_listing.controller().fileList();
  m_progressMaximum = std::max(FileListFillProgressMaximum(model.rowCount()), 1);
  m_pendingFill = std::make_unique<PendingFill>(m_grid, model, m_listing.fileListView(), prefs, style, fill,
                                                [this](int position) { setProgress(position); });
  struct DropPendingFill {
    std::unique_ptr<PendingFill>& fill;
    ~DropPendingFill() { fill.reset(); }
  } dropOnFailure{m_pendingFill};
  const TOutputStatus status = m_output.Run(outputRequest(format, mdSave), prefs);
  // A save that asked for no file leaves the grid whole all the same.
  finishPendingFill();
  return status;
}

void TFormOutputs::fillWhileAsking(QTimer& filler) {
  // The rows take their final order when the sort ends; its end starts the slices again.
  if (m_pendingFill == nullptr || m_pendingFill->model.sorting()) {
    filler.stop();
    return;
  }
  try {
    m_pendingFill->fill.FillRowsUntil(std::chrono::steady_clock::now() + kFillSlice);
  } catch (...) {
    // Nothing may leave through the dialog's event loop: the row is filled again once the
    // dialog is answered, where a failure is reported.
    filler.stop();
    return;
  }
  // The grid's close, which may size every cell, waits for the dialog's end: in one piece it
  // would hold the dialog up.
  if (m_pendingFill->fill.RowsFilled())
    filler.stop();
}

void TFormOutputs::finishPendingFill() {
  if (m_pendingFill == nullptr)
    return;
  m_pendingFill->listChanged = nullptr;
  if (!m_pendingFill->fill.RowsFilled() || m_pendingFill->model.sorting()) {
    if (m_form.progressDialog() == nullptr || !m_form.progressDialog()->isVisible())
      showProgress(m_progressMaximum);
  }
  m_pendingFill->complete(measuringInBackground());
  m_pendingFill.reset();
}

TOutputStatus TFormOutputs::fillAndReport(TReportAction action) {
  const TCustomPrefs* prefs = m_form.prefs();
  if (prefs == nullptr)
    return TOutputStatus::NotAvailable;
  const TGridStyleContext style = styleContext();
  const TFileListModel& model = fileListForFill();
  const TFileListSource source(model, m_listing.fileListView());
  // Rows that move while the grid fills (the progress lets a sort end) are filled again.
  bool moved = false;
  {
    const TFileListChanges changes(model, [&moved](int) { moved = true; }, [](int) {});
    do {
      waitForListOrder(model);
      moved = false;
      FillSummaryGridRows(m_grid, source, *prefs, style, [this](int position) { setProgress(position); });
    } while (moved || model.sorting());
  }
  // Fitting the sizes of a long list's cells takes a while: away from the window.
  if (!runInBackground([this](TBackgroundWork& work) {
        work.start(0);
        FitSummaryGridSizes(m_grid);
      }))
    return TOutputStatus::Cancelled;
  m_form.setStatusText(1, QString::fromLatin1(kCreatingReportText));
  m_form.controls().StatusBar1->repaint();
  return TSummaryReport(m_grid, *this).Run(action, summaryRequest(), *prefs);
}

TSummaryReportRequest TFormOutputs::summaryRequest() const {
  const TForm1Controls& ui = m_form.controls();
  const TListingResult& listed = m_listing.controller().fileList().result();
  TSummaryReportRequest request;
  request.Caption = ui.edPrintCaption->text().toStdString();
  request.StatusText = m_form.statusText(0).toStdString();
  request.UnansweredNote = m_listing.controller().unansweredNote().toStdString();
  request.DateTime = footerDateTime();
  request.ShowHeaders = ui.cbHeaders->isChecked();
  // A command-line run lists recursively by its switch, whatever the box says: the report
  // follows what was listed.
  request.Scope.Recursive = ui.SearchSubfolders->isChecked() || listed.folderCount() > 1;
  request.Scope.FoldersOnly = ui.cbSearchFilesFolders->currentIndex() == kFoldersOnlyIndex;
  request.Scope.Hidden = ui.cbHidden->isChecked();
  if (listed.folderCount() > 0)
    request.Scope.ListedFolder = listed.folderPath(0);
  return request;
}

TGridStyleContext TFormOutputs::styleContext() const {
  TGridStyleContext context;
  std::string folder = m_form.state().CommandLineRun ? m_form.commandLine().folder : std::string();
  if (folder.empty() && m_listing.tree() != nullptr)
    folder = m_listing.tree()->selectedLocation().path;
  context.SelectedFolder = folder.empty() && m_listing.combo() != nullptr ? m_listing.combo()->currentText().toStdString()
                                                                           : decodeFileName(folder);
  const QLocale locale = QLocale::system();
  context.DateFormat = ClassicDateTimePattern(
      (locale.dateFormat(QLocale::ShortFormat) + ' ' + locale.timeFormat(QLocale::ShortFormat)).toStdString());
  return context;
}

std::string TFormOutputs::footerDateTime() const {
  const QLocale locale = QLocale::system();
  const QString footerFormat = locale.dateFormat(QLocale::ShortFormat) + ' ' + locale.timeFormat(QLocale::LongFormat);
  return locale.toString(QDateTime::currentDateTime(), footerFormat).toStdString();
}

TOutputRequest TFormOutputs::outputRequest(TOutputFormat format, TOutputMode mode) const {
  TOutputRequest request;
  request.Format = format;
  request.Mode = mode;
  request.Caption = m_form.controls().edPrintCaption->text().toStdString();
  request.ShowHeaders = m_form.controls().cbHeaders->isChecked();
  request.FooterDateTime = footerDateTime();
  return request;
}

// ---- Progress -------------------------------------------------------------------------

TCellMeasuring TFormOutputs::measuringInBackground() {
  return [this](const TCellGrid& grid, int padding) {
    // Steps of this many rows: a step costs the measuring nothing, and Cancel is quick.
    constexpr int kRowsPerStep = 1024;
    TCellGrid::TCellSizes sizes;
    const bool measured = runInBackground([&](TBackgroundWork& work) {
      work.start(grid.RowCount());
      sizes = grid.MeasureCells(padding, [&work](int row) {
        if (row % kRowsPerStep == 0)
          work.step(row);
      });
    });
    if (!measured)
      throw WorkCancelled();
    return sizes;
  };
}

void TFormOutputs::showProgress(int maximum) {
  m_progressMaximum = std::max(maximum, 1);
  m_progressShown = 0;
  m_form.showProgress(m_progressMaximum);
}

void TFormOutputs::startProgressStep(int maximum) {
  if (m_form.progressDialog() != nullptr && m_form.progressDialog()->isVisible())
    showProgress(maximum);
}

void TFormOutputs::setProgress(int position) {
  if (m_form.progressDialog() == nullptr || !m_form.progressDialog()->isVisible())
    return;
  position = std::clamp(position, 0, m_progressMaximum);
  // About a hundred steps: every step lets the window repaint; a position already shown
  // (the maximum among them) takes none.
  const int step = std::max(1, m_progressMaximum / 100);
  if (position <= m_progressShown || (position != m_progressMaximum && position < m_progressShown + step))
    return;
  m_progressShown = position;
  m_form.setProgressPosition(position);
}

bool TFormOutputs::runInBackground(const std::function<void(TBackgroundWork&)>& work) {
  // The work is followed on the progress dialog, shown again where a question hid it.
  return RunInBackgroundWithProgress(m_form, work,
                                     {[this](int maximum) { startProgressStep(maximum); },
                                      [this](int position) { setProgress(position); }, [this] { showProgress(1); }});
}

// ---- The host's dialogs, files and devices --------------------------------------------

std::optional<fs::path> TFormOutputs::askSaveFileName(const TSaveDialogRequest& saveRequest) {
  // The progress dialog would stand in front of the save dialog: it steps aside meanwhile.
  QProgressDialog* progress = m_form.progressDialog();
  const bool progressShown = m_pendingFill != nullptr || (progress != nullptr && progress->isVisible());
  if (progressShown)
    m_form.hideProgress();
  std::optional<fs::path> file;
  {
    // The pending fill goes on between the dialog's events, from the end of the list's sort.
    QTimer filler;
    if (m_pendingFill != nullptr) {
      connect(&filler, &QTimer::timeout, this, [this, &filler] { fillWhileAsking(filler); });
      connect(&m_pendingFill->model, &TFileListModel::sortFinished, &filler, [&filler] { filler.start(); });
      // Rows that a sort moved or values changed are filled again.
      m_pendingFill->listChanged = [timer = QPointer<QTimer>(&filler)] {
        if (timer != nullptr && !timer->isActive())
          timer->start(0);
      };
      filler.start(0);
    }
    file = SaveDialog ? SaveDialog(saveRequest)
                      : m_form.askSaveFileName({.fileName = saveRequest.FileName,
                                                .defaultExtension = saveRequest.DefaultExtension,
                                                .filter = saveRequest.Filter,
                                                .filterIndex = saveRequest.FilterIndex});
    if (m_pendingFill != nullptr)
      m_pendingFill->listChanged = nullptr;
  }
  if (progressShown && file)
    showProgress(m_progressMaximum);
  // The grid is whole before anything reads it, whether the user chose a file or not.
  finishPendingFill();
  return file;
}

int TFormOutputs::openFile(const fs::path& file, const fs::path& folder) {
  return OpenFile ? OpenFile(file, folder) : m_form.openWithShell(file, folder, kUnableToCreatePreview);
}

bool TFormOutputs::askYesNo(const std::string& question) {
  m_form.hideProgress();
  return m_form.messages().question(&m_form, ShownMessageText(question), QString::fromUtf8(kProductName));
}

void TFormOutputs::showInformation(const std::string& text) {
  m_form.hideProgress();
  m_form.messages().information(&m_form, ShownMessageText(text));
}

void TFormOutputs::showError(const std::string& text) {
  m_form.hideProgress();
  m_form.messages().error(&m_form, ShownMessageText(text));
}

std::optional<TPageRange> TFormOutputs::ChoosePrintRange(Printer& printer, int pageCount) {
  m_form.hideProgress();
  return m_reportUi.ChoosePrintRange(printer, pageCount);
}

void TFormOutputs::ShowPreview(TGDIPages& report) {
  m_form.hideProgress();
  m_reportUi.ShowPreview(report);
}

bool TFormOutputs::RunPrintJob(Printer& printer, int pageCount, const std::function<void(Printer&)>& print) {
  m_form.hideProgress();
  return m_reportUi.RunPrintJob(printer, pageCount, print);
}

fs::path TFormOutputs::temporaryFolder() { return TemporaryFolder ? TemporaryFolder() : fs::path(GetTempFolder()); }

bool TFormOutputs::printerAvailable() const { return MakePrinter || m_form.printers().ready(); }

// The printer picked in Print Setup; a stand-in (MakePrinter) in tests.
Printer& TFormOutputs::printer() {
  if (!MakePrinter)
    return m_form.printers().printer();
  if (!m_printer)
    m_printer = MakePrinter();
  return *m_printer;
}

Printer* TFormOutputs::reportPrinter() { return printerAvailable() ? &printer() : nullptr; }

TReportPdfExporter& TFormOutputs::pdfExporter() {
  m_pdfExporter.SetOptions(ReportPdfExportOptions(m_form.formStorage()));
  return m_pdfExporter;
}

// The page setup's orientation follows the printer, so that the orientation chosen in
// Print Setup is the one printed.
void TFormOutputs::matchPrinterOrientation(TCellGrid& grid) {
  grid.PrintSettings().Orientation =
      printer().orientation() == PrinterOrientation::Landscape ? poLandscape : poPortrait;
}

void TFormOutputs::printGrid(TCellGrid& grid) {
  if (!printerAvailable())
    throw PrinterError(kNoPrinterInstalled);
  matchPrinterOrientation(grid);
  m_form.hideProgress();
  TPrintJobDialog job(&m_form);
  job.run(printer(), 0, [this](Printer& target) { m_gridPrinter.PrintGrid(target); });
}

void TFormOutputs::showGridPrintPreview(TCellGrid& grid) {
  matchPrinterOrientation(grid);
  m_form.hideProgress();
  TGridPreviewDialog dialog(m_gridPrinter, printer(), &m_form);
  dialog.setObjectName("GridPreviewDialog1");
  dialog.CloseAfterPrint = true;
  dialog.PrinterSetupDialog = true;
  dialog.PreviewFast = false;
  if (GridPreviewOpening)
    GridPreviewOpening(dialog);
  dialog.exec();
}

bool TFormOutputs::copyGridToClipboard(const TCellGrid& grid, bool asHTML) {
  TGridClipboardData data;
  const bool made = runInBackground([&](TBackgroundWork& work) {
    work.start(1);
    data = asHTML ? GridHTMLClipboardData(grid) : GridTextClipboardData(grid, grid.SaveRange(), false);
    // A Cancel while the contents were made leaves the clipboard as it was.
    work.step(1);
  });
  if (!made)
    return false;
  PublishToClipboard(data);
  return true;
}

} // namespace foliant
