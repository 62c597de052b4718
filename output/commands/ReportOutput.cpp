#include "output/commands/ReportOutput.h"

#include "output/commands/IOutputHost.h"
#include "output/commands/OutputTexts.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ShellOpen.h"
#include "prefs/ProductInfo.h"
#include "report/TGDIPages.h"
#include "report/pdfexport/TReportPdfExporter.h"

#include <functional>
#include <stdexcept>

namespace foliant {
namespace {

constexpr int kFirstShellOpenSuccess = 33;

void throwUnlessWritten(const TReportPdfExportResult& result, const std::filesystem::path& file) {
  if (!result.Written())
    throw std::runtime_error(result.Error.empty() ? "The PDF file " + file.string() + " was not written" : result.Error);
}

// Runs `write` on the export of `report` to `file` away from the window, with the host's
// export options and none of its window hooks (cursor, dialogs). With `stepPerPage` each page
// written is a progress step. A step after a stop was asked for ends the export: its file
// is never made.
bool ExportPdfInBackground(IOutputHost& host, TGDIPages& report, const std::filesystem::path& file, bool stepPerPage,
                           const std::function<TReportPdfExportResult(TReportPdfExport&, TBackgroundWork&)>& write) {
  TReportPdfExporter& exporter = host.pdfExporter();
  TReportPdfExportResult result;
  const bool ended = host.runInBackground([&](TBackgroundWork& work) {
    TReportPdfExportHooks hooks;
    hooks.ApplicationTitle = exporter.Hooks().ApplicationTitle;
    if (stepPerPage)
      hooks.PageWritten = [&](int page, int) { work.step(page); };
    TReportPdfExport pdf(report, exporter.Options(), std::move(hooks));
    result = write(pdf, work);
    // The pages are not needed again, and thousands of them take a while to free.
    report.ClearDocument();
    if (!result.Written() && work.stopRequested())
      throw WorkCancelled();
  });
  if (!ended)
    return false;
  throwUnlessWritten(result, file);
  return true;
}

} // namespace

void AttachReportHost(TGDIPages& report, IOutputHost& host) {
  report.SetUserInterface(&host.reportUi());
  report.SetPdfExporter(&host.pdfExporter());
  report.SetApplicationTitle(std::string(kProductName));
}

bool SaveReportPdf(TGDIPages& report, IOutputHost& host, const std::filesystem::path& file) {
  return ExportPdfInBackground(host, report, file, true, [&](TReportPdfExport& pdf, TBackgroundWork& work) {
    work.start(report.PageCount());
    return pdf.ExportPdfFile(file, false, false);
  });
}

bool SaveLaidOutReportPdf(TGDIPages& report, IOutputHost& host, const std::filesystem::path& file,
                          int progressMaximum, const TLaidOutReport& layOut) {
  return ExportPdfInBackground(host, report, file, false, [&](TReportPdfExport& pdf, TBackgroundWork& work) {
    work.start(progressMaximum);
    return pdf.ExportLaidOutPdfFile(file, [&](TGDIPages& pages, bool countingRun) {
      layOut(pages, countingRun, [&](int position) { work.step(position); });
    }, false, false);
  });
}

TOutputStatus WritePreviewFile(IOutputHost& host, const std::string& fileName,
                               const std::function<void(const std::filesystem::path& file)>& write) {
  const std::filesystem::path folder = host.temporaryFolder();
  if (folder.empty())
    throw std::runtime_error("No temporary folder private to this user could be made for the preview");
  const std::filesystem::path file = folder / fileName;
  removeLinkInPlaceOf(file);
  write(file);
  const int code = host.openFile(file, folder);
  if (code < kFirstShellOpenSuccess) {
    host.showError(kUnableToCreatePreview + ShellOpenErrorText(code));
    return TOutputStatus::Failed;
  }
  return TOutputStatus::Done;
}

} // namespace foliant
