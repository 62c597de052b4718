// The outputs of the Dir Tree tab: preview, save, print and clipboard.
#include "output/dirtree/TDirTreeController.h"

#include "output/dirtree/DirTreeReport.h"
#include "output/dirtree/DirTreeRichText.h"
#include "output/dirtree/DirTreeRtf.h"
#include "output/dirtree/DirTreeXml.h"
#include "output/dirtree/IDirTreeHost.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ShellOpen.h"
#include "report/TRichTextDocument.h"
#include "report/pdfexport/TReportPdfExport.h"
#include "report/pdfexport/TReportPdfExporter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace foliant {
namespace {

struct SaveFormat {
  const char* extension;
  const char* filter;
};

// The save dialog's extension and filter of each TDirTreeExportIndex.
constexpr std::array<SaveFormat, 4> kSaveFormats{{
    {"rtf", "Rich Text Format|*.rtf|Text File|*.txt|All Files|*"},
    {"txt", "Text File|*.txt|All Files|*"},
    {"xml", "XML Document|*.xml|All Files|*"},
    {"pdf", "PDF Document|*.pdf|All Files|*"},
}};

constexpr int kShellOpenFailedBelow = 33;

// The progress dialog's range over a report output.
constexpr int kProgressSteps = 1000;

// `done` of `total` as a position between `from` and `to`.
int ProgressStep(std::int64_t done, std::int64_t total, int from, int to) {
  if (total <= 0)
    return to;
  return from + static_cast<int>((to - from) * std::clamp<std::int64_t>(done, 0, total) / total);
}

// The progress dialog from here to the end of the scope, also when the output fails.
class ProgressShown {
public:
  ProgressShown(IDirTreeHost& host, int maximum) : m_host(host) { m_host.showProgress(maximum); }
  ~ProgressShown() { hide(); }
  void hide() {
    if (std::exchange(m_shown, false))
      m_host.hideProgress();
  }
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;

private:
  IDirTreeHost& m_host;
  bool m_shown = true;
};

// The last element of a path, as the save dialog's suggestion ("/home/me/docs/" gives "docs").
std::string LastPathElement(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void TDirTreeController::btnDirTreePreviewClick() {
  switch (m_host.exportIndex()) {
  case dtRTF:
    previewFile("FoliantTemp.rtf", [&](const std::filesystem::path& file, const TDirTreeLinesDone& linesDone) {
      SaveDirTreeRtf(file, m_text, linesDone);
    });
    break;
  case dtText:
    previewFile("FoliantTemp.txt", [&](const std::filesystem::path& file, const TDirTreeLinesDone& linesDone) {
      SaveDirTreeText(file, m_text, linesDone);
    });
    break;
  case dtXML: {
    const std::string application = m_host.applicationPath();
    previewFile("FoliantTemp.xml", [&](const std::filesystem::path& file, const TDirTreeLinesDone& linesDone) {
      SaveDirTreeXml(file, m_text, application, linesDone);
    });
    break;
  }
  case dtPDF:
    Tree2PDF(ReportTarget::Preview);
    break;
  }
}

void TDirTreeController::previewFile(const char* fileName, const FileWrite& write) {
  const std::string folder = m_host.tempFolder();
  if (folder.empty()) {
    m_host.error(std::string(kDirTreePreviewFailed) + "There is no private temporary folder for the preview.");
    return;
  }
  const std::filesystem::path file = std::filesystem::path(folder) / fileName;
  removeLinkInPlaceOf(file);
  if (!writeInBackground(file, write))
    return;
  const int code = m_host.openWithShell(fileName, folder);
  if (code < kShellOpenFailedBelow)
    m_host.error(kDirTreePreviewFailed + ShellOpenErrorText(code));
}

bool TDirTreeController::writeInBackground(const std::filesystem::path& file, const FileWrite& write) {
  // The writers take about a second a million lines: away from the window, which stays
  // painted and offers to cancel them (the file is then not made).
  const ProgressShown progress(m_host, kProgressSteps);
  const std::int64_t lineCount = m_folders + m_files + 1;
  return m_host.runInBackground([&](TBackgroundWork& work) {
    work.start(kProgressSteps);
    write(file, [&](std::int64_t lines) { work.step(ProgressStep(lines, lineCount, 0, kProgressSteps)); });
  });
}

void TDirTreeController::btnDirTreeSaveClick() {
  const TDirTreeExportIndex index = m_host.exportIndex();
  const SaveFormat& format = kSaveFormats.at(index);
  TDirTreeSaveDialog dialog;
  dialog.fileName = LastPathElement(m_host.folderText());
  dialog.defaultExtension = format.extension;
  dialog.filter = format.filter;
  dialog.filterIndex = 0;
  const std::optional<std::filesystem::path> file = m_host.askSaveFileName(dialog);
  if (!file)
    return;
  switch (index) {
  case dtRTF:
    writeInBackground(*file, [&](const std::filesystem::path& target, const TDirTreeLinesDone& linesDone) {
      SaveDirTreeRtf(target, m_text, linesDone);
    });
    break;
  case dtText:
    writeInBackground(*file, [&](const std::filesystem::path& target, const TDirTreeLinesDone& linesDone) {
      SaveDirTreeText(target, m_text, linesDone);
    });
    break;
  case dtXML: {
    const std::string application = m_host.applicationPath();
    writeInBackground(*file, [&](const std::filesystem::path& target, const TDirTreeLinesDone& linesDone) {
      SaveDirTreeXml(target, m_text, application, linesDone);
    });
    break;
  }
  case dtPDF:
    Tree2PDF(ReportTarget::SavePdf, *file);
    break;
  }
}

void TDirTreeController::actDirTreeClipboardExecute() {
  if (m_text.empty()) {
    m_host.information(kDirTreeNothingToCopy);
    return;
  }
  // A million lines take a second to write out twice: away from the window, which stays
  // painted and offers to cancel (the clipboard is then left as it was).
  std::string rtf;
  std::string plain;
  {
    const ProgressShown progress(m_host, kProgressSteps);
    const std::int64_t lineCount = m_folders + m_files + 1;
    constexpr int kRtfShare = kProgressSteps * 2 / 3;
    const bool ended = m_host.runInBackground([&](TBackgroundWork& work) {
      work.start(kProgressSteps);
      rtf = DirTreeToRtf(m_text, [&](std::int64_t lines) { work.step(ProgressStep(lines, lineCount, 0, kRtfShare)); });
      plain = DirTreePlainText(
          m_text, [&](std::int64_t lines) { work.step(ProgressStep(lines, lineCount, kRtfShare, kProgressSteps)); });
    });
    if (!ended)
      return;
  }
  if (m_host.copyToClipboard(std::move(rtf), std::move(plain)))
    m_host.information(kDirTreeCopied);
  else
    m_host.error(kDirTreeCopyFailed);
}

void TDirTreeController::actDirTreePrintExecute() { Tree2PDF(ReportTarget::Print); }

void TDirTreeController::Tree2PDF(ReportTarget target, const std::filesystem::path& file) {
  // A large tree takes seconds to lay out and as long again to write as PDF: both run away
  // from the window, which stays painted and offers to cancel them, the progress dialog
  // showing both halves (the layout alone for print and preview). The layout's share: the
  // text, the pages, their numbers.
  const int layoutShare = target == ReportTarget::SavePdf ? kProgressSteps / 2 : kProgressSteps;
  const int textShare = layoutShare / 10;
  const int numbersFrom = layoutShare - layoutShare / 10;
  ProgressShown progress(m_host, kProgressSteps);
  const std::int64_t lineCount = m_folders + m_files + 1;
  // What the work needs of the window, asked for here.
  Printer* const printer = m_host.printer();
  const std::string caption = m_host.printCaption();
  const TDirTreeFooter footer = m_host.footer();
  TReportPdfExportHooks hooks = m_host.pdfExportHooks();
  const TReportPdfExportOptions pdfOptions = m_host.pdfExportOptions();
  // The report's lines are kept as long as the report.
  TRichTextDocument lines;
  std::unique_ptr<TGDIPages> report;
  TReportPdfExportResult result;
  const bool ended = m_host.runInBackground([&](TBackgroundWork& work) {
    work.start(kProgressSteps);
    lines = DirTreeToRichText(m_text,
                              [&](std::int64_t made) { work.step(ProgressStep(made, lineCount, 0, textShare)); });
    const TDirTreeReportContent content = TDirTreeReportContent::Of(m_text, lines, caption, footer);
    TDirTreeLayoutProgress layoutProgress;
    layoutProgress.textPlaced = [&](int placed, int length) {
      work.step(ProgressStep(placed, length, textShare, numbersFrom));
    };
    layoutProgress.pagesNumbered = [&](int numbered, int pageCount) {
      work.step(ProgressStep(numbered, pageCount, numbersFrom, layoutShare));
    };
    report = LayOutDirTreeReport(printer, content, layoutProgress);
    if (target != ReportTarget::SavePdf)
      return;
    // The export without the window's hooks: no cursor or message from the worker.
    TReportPdfExportHooks writing;
    writing.ApplicationTitle = hooks.ApplicationTitle;
    writing.PageWritten = [&](int page, int pages) {
      work.step(ProgressStep(page, pages, layoutShare, kProgressSteps));
    };
    result = TReportPdfExport(*report, pdfOptions, std::move(writing)).ExportPdfFile(file, false, false);
    // Thousands of pages and their lines take a while to free too.
    report.reset();
    lines = {};
    if (!result.Written() && work.stopRequested())
      throw WorkCancelled();
  });
  progress.hide();
  if (!ended)
    return;
  if (target == ReportTarget::SavePdf) {
    // The export's result is looked at: a file that could not be written is reported.
    if (result.Status == TReportPdfExportStatus::Failed)
      m_host.error(result.Error);
    return;
  }
  report->SetUserInterface(m_host.reportUi());
  if (target == ReportTarget::Print) {
    report->PrintPageRange(-1, -1);
    return;
  }
  TReportPdfExporter exporter(pdfOptions, std::move(hooks));
  report->SetPdfExporter(&exporter);
  report->ShowPreview();
}

} // namespace foliant
