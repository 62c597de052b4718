// What the Dir Tree's controller asks of the frame and the main window.
#include "app/dirtree/TDirTreeFrame.h"

#include "app/BackgroundProgress.h"
#include "app/SaveDialogFilter.h"
#include "app/SaveFileDialog.h"
#include "app/TForm1.h"
#include "app/UserMessages.h"
#include "app/core/TaskbarProgress.h"
#include "app/dirtree/TDirTreeLineFormats.h"
#include "app/dirtree/TDirTreeModel.h"
#include "app/dirtree/TDirTreeTextBuild.h"
#include "app/dirtree/TTreeViewEx.h"
#include "app/printing/TPrinterChoice.h"
#include "app/reportpreview/TReportPreviewUi.h"
#include "output/dirtree/DirTreeLines.h"
#include "output/dirtree/DirTreeMask.h"
#include "output/dirtree/TDirTreeController.h"
#include "platform/os/UserFolders.h"
#include "platform/print/QtPrinter.h"
#include "prefs/ProductInfo.h"
#include "prefs/TCustomPrefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QSignalBlocker>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <utility>

namespace foliant {
namespace {

// The clipboard's contents of a tree: the RTF and the plain text as they were made, turned
// into Qt's types only when a program asks for them. A million lines copied over into
// UTF-16 would hold the window for a tenth of a second at every copy.
class TDirTreeClipboardData final : public QMimeData {
public:
  TDirTreeClipboardData(std::string rtf, std::string plainText)
      : m_rtf(std::move(rtf)), m_plain(std::move(plainText)) {}

  [[nodiscard]] QStringList formats() const override {
    return {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"), QStringLiteral("text/plain")};
  }
  [[nodiscard]] bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

protected:
  [[nodiscard]] QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    if (mimeType == QLatin1String("text/plain")) {
      const QByteArray text = bytes(m_plain);
      return type.id() == QMetaType::QByteArray ? QVariant(text) : QVariant(QString::fromUtf8(text));
    }
    if (mimeType == QLatin1String("text/rtf") || mimeType == QLatin1String("application/rtf"))
      return bytes(m_rtf);
    return {};
  }

private:
  static QByteArray bytes(const std::string& text) { return {text.data(), static_cast<qsizetype>(text.size())}; }

  std::string m_rtf;
  std::string m_plain;
};

} // namespace

std::string TDirTreeFrame::folderText() const { return peDir->text().toStdString(); }

std::string TDirTreeFrame::folderPath() const { return QFile::encodeName(peDir->text()).toStdString(); }

void TDirTreeFrame::setFolderText(const std::string& text) { peDir->setText(QString::fromUtf8(text)); }

TDirTreeScanControls TDirTreeFrame::scanControls() const {
  TDirTreeScanControls controls;
  controls.hidden = cbDirTreeHidden->isChecked();
  controls.subfolders = cbDirTreeSearchSubfolders->isChecked();
  const int kinds = cbDirTreeSearchFilesFolders->currentIndex();
  controls.kinds = kinds >= dtFilesOnly && kinds <= dtFilesAndFolders ? static_cast<TDirTreeFilesFolders>(kinds)
                                                                      : dtFilesAndFolders;
  controls.mask = edDirTreeMask->text().toStdString();
  return controls;
}

void TDirTreeFrame::setMaskText(const std::string& text) {
  // While the user types in the box its text stays theirs: "*." on the way to "*.txt" put
  // back as "*.*" would make the next key give "*.**", a filter no file passes. The scan
  // uses the filter all the same; the box shows it when the editing ends.
  if (edDirTreeMask->hasFocus()) {
    m_maskShownOnEditEnd = true;
    return;
  }
  edDirTreeMask->setText(QString::fromUtf8(text));
}

void TDirTreeFrame::maskEditingFinished() {
  if (!std::exchange(m_maskShownOnEditEnd, false))
    return;
  const std::string text = edDirTreeMask->text().toStdString();
  const std::string filter = NormalizeDirTreeMask(text);
  if (filter == text)
    return;
  // The tree was scanned with this filter already: the box only shows it.
  const QSignalBlocker quiet(edDirTreeMask);
  edDirTreeMask->setText(QString::fromStdString(filter));
}

TDirTreeExportIndex TDirTreeFrame::exportIndex() const {
  const int index = cbDirTreeExportType->currentIndex();
  return index >= dtRTF && index <= dtPDF ? static_cast<TDirTreeExportIndex>(index) : dtRTF;
}

std::string TDirTreeFrame::printCaption() const { return edDirTreePrintCaption->text().toStdString(); }

void TDirTreeFrame::showTree(std::shared_ptr<const TDirTree> tree) {
  // The model shows a new tree fully expanded.
  m_model->setTree(std::move(tree));
  FileTree->scrollToTop();
}

void TDirTreeFrame::showText(const TDirTreeText& text) {
  // A text still being made for an earlier scan is given up.
  m_textBuild.reset();
  m_textPending = false;
  installEmptyText();
  if (text.empty())
    return;
  m_textPending = true;
  m_textBuild = std::make_unique<TDirTreeTextBuild>(
      text,
      [this](std::unique_ptr<QTextDocument> document) -> QTextDocument& {
        installText(std::move(document));
        return *reTree->document();
      },
      [this] { m_textPending = false; });
}

void TDirTreeFrame::installEmptyText() { installText(std::make_unique<QTextDocument>()); }

void TDirTreeFrame::installText(std::unique_ptr<QTextDocument> document) {
  document->setUndoRedoEnabled(false);
  document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
  document->setDefaultFont(treeFont());
  // The rich edit deletes only a document of its own making: an earlier one of ours goes here.
  QTextDocument* const shown = reTree->document();
  const bool ours = shown->parent() == reTree;
  document->setParent(reTree);
  reTree->setDocument(document.release());
  if (ours)
    m_disposal.dispose(shown);
}

void TDirTreeFrame::showUnreadableFolders(std::int64_t count, const std::string& firstPath, int error) {
  lblUnreadable->setVisible(count > 0);
  if (count == 0)
    return;
  lblUnreadable->setText(tr("Folders that could not be read: %1 (the first: %2: %3)")
                             .arg(count)
                             .arg(QFile::decodeName(firstPath.c_str()))
                             .arg(error == ETIMEDOUT ? tr("did not answer") // a share that stopped answering
                                                     : QString::fromLocal8Bit(std::strerror(error))));
}

bool TDirTreeFrame::tabShown() const { return m_form.controls().PageControl1->currentWidget() == m_form.controls().tsDirTree; }

void TDirTreeFrame::setStatusText(int panel, const std::string& text) {
  // The status bar belongs to the tab in front: a scan that ends behind another tab
  // leaves its texts alone (its summary comes back with the tab).
  if (tabShown())
    m_form.setStatusText(panel, QString::fromUtf8(text));
}

void TDirTreeFrame::setDirTreeStatusText(const std::string& text) {
  m_form.DirTreeStatusText = QString::fromUtf8(text);
  m_form.controls().StatusBar1->update();
}

void TDirTreeFrame::setScanning(bool scanning) {
  if (scanning) {
    m_poll->start();
    m_form.taskbar().progressShown();
  } else {
    m_poll->stop();
    m_form.taskbar().progressClosed();
  }
  // The window stays usable during a scan: the busy cursor is the frame's own.
  if (scanning != m_busyCursor) {
    m_busyCursor = scanning;
    if (scanning)
      setCursor(Qt::BusyCursor);
    else
      unsetCursor();
  }
}

void TDirTreeFrame::information(const std::string& text) { m_form.messages().information(this, ShownMessageText(text)); }

void TDirTreeFrame::error(const std::string& text) { m_form.messages().error(this, ShownMessageText(text)); }

void TDirTreeFrame::showProgress(int maximum) { m_form.showProgress(maximum); }

void TDirTreeFrame::setProgress(int position) { m_form.setProgressPosition(position); }

void TDirTreeFrame::hideProgress() { m_form.hideProgress(); }

bool TDirTreeFrame::runInBackground(const std::function<void(TBackgroundWork&)>& work) {
  return RunInBackgroundWithProgress(m_form, work, {{}, [this](int position) { setProgress(position); }, {}});
}

std::optional<std::filesystem::path> TDirTreeFrame::askSaveFileName(const TDirTreeSaveDialog& dialog) {
  if (m_hooks.saveDialog)
    return m_hooks.saveDialog(dialog);
  return m_form.askSaveFileName({.fileName = dialog.fileName,
                                 .defaultExtension = dialog.defaultExtension,
                                 .filter = dialog.filter,
                                 .filterIndex = dialog.filterIndex});
}

std::string TDirTreeFrame::tempFolder() const { return GetTempFolder(); }

int TDirTreeFrame::openWithShell(const std::string& fileName, const std::string& folder) {
  if (m_hooks.shellOpen)
    return m_hooks.shellOpen(fileName, folder);
  return m_form.openWithShell(fileName, folder, kDirTreePreviewFailed);
}

bool TDirTreeFrame::copyToClipboard(std::string rtf, std::string plainText) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  auto* mime = new TDirTreeClipboardData(std::move(rtf), std::move(plainText));
  clipboard->setMimeData(mime);
  return clipboard->mimeData() == mime && mime->hasText();
}

Printer* TDirTreeFrame::printer() {
  if (m_hooks.printer)
    return *m_hooks.printer;
  return m_form.printers().readyPrinter();
}

IReportUi* TDirTreeFrame::reportUi() { return m_reportUi.get(); }

TReportPdfExportHooks TDirTreeFrame::pdfExportHooks() {
  TReportPdfExportHooks hooks;
  hooks.AskFileName = [this](const TReportPdfSaveDialog& dialog) {
    return m_form.askSaveFileName({.title = QString::fromUtf8(dialog.Title),
                                   .fileName = dialog.FileName,
                                   .defaultExtension = dialog.DefaultExtension,
                                   .filter = dialog.Filter});
  };
  hooks.ShowError = [this](const std::string& message) { error(message); };
  hooks.OpenFile = [this](const std::filesystem::path& file) {
    if (m_hooks.shellOpen)
      return m_hooks.shellOpen(file.string(), file.parent_path().string());
    return m_form.openWithShell(file, file.parent_path(), OpenFailedText(file));
  };
  hooks.SetBusyCursor = [](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  hooks.ApplicationTitle = std::string(kProductName);
  return hooks;
}

TReportPdfExportOptions TDirTreeFrame::pdfExportOptions() { return ReportPdfExportOptions(m_form.formStorage()); }

TDirTreeFooter TDirTreeFrame::footer() const {
  const TCustomPrefs defaults;
  const TCustomPrefs& prefs = m_form.prefs() != nullptr ? *m_form.prefs() : defaults;
  TDirTreeFooter footer;
  footer.dateTime = prefs.FooterDT;
  footer.dateTimeText = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat).toStdString();
  footer.pageNumbers = prefs.FooterPN;
  footer.text = prefs.FooterStr;
  return footer;
}

std::string TDirTreeFrame::applicationPath() const { return QCoreApplication::applicationFilePath().toStdString(); }

} // namespace foliant
