#include "output/commands/ReportOutput.h"

#include "output/commands/IOutputHost.h"
#include "output/commands/OutputTexts.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ShellOpen.h"
#include "prefs/ProductInfo.h"
#include "report/TGDIPages.h"
#include "report/pdfexport/TReportPdfExporter.h"

#include <stdexcept>

namespace foliant {
namespace {

constexpr int kFirstShellOpenSuccess = 33;

void throwUnlessWritten(const TReportPdfExportResult& result, const std::filesystem::path& file) {
  if (!result.Written())
    throw std::runtime_error(result.Error.empty() ? "The PDF file " + file.string() + " was not written" : result.Error);
}

} // namespace

void AttachReportHost(TGDIPages& report, IOutputHost& host) {
  report.SetUserInterface(&host.reportUi());
  report.SetPdfExporter(&host.pdfExporter());
  report.SetApplicationTitle(std::string(kProductName));
}

void SaveReportPdf(TGDIPages& report, IOutputHost& host, const std::filesystem::path& file) {
  throwUnlessWritten(host.pdfExporter().Export(report, file, false, false), file);
}

void SaveLaidOutReportPdf(TGDIPages& report, IOutputHost& host, const std::filesystem::path& file,
                          const std::function<void(TGDIPages& report, bool countingRun)>& layOut) {
  throwUnlessWritten(host.pdfExporter().ExportLaidOut(report, file, layOut, false, false), file);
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
