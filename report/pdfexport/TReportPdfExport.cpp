#include "report/pdfexport/TReportPdfExport.h"

#include "pdf/TPdfOutput.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ShellOpen.h"
#include "report/TGDIPages.h"
#include "report/pdfexport/ReportPdfExportError.h"
#include "report/pdfexport/ReportPdfWriter.h"
#include "report/pdfexport/SafeFileNameFromCaption.h"

#include <unistd.h>

namespace foliant {
namespace {

namespace fs = std::filesystem;

constexpr int kBusyCursorPages = 10;
constexpr int kFirstShellOpenSuccess = 33;

// The hourglass for the whole call, off again however the call ends.
class BusyCursor {
public:
  BusyCursor(const std::function<void(bool)>& set, bool on) : m_set(on && set ? &set : nullptr) {
    if (m_set != nullptr)
      (*m_set)(true);
  }
  ~BusyCursor() {
    if (m_set != nullptr)
      (*m_set)(false);
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

private:
  const std::function<void(bool)>* m_set;
};

// The current folder, put back when the save dialog has moved it.
class CurrentFolderKeeper {
public:
  CurrentFolderKeeper() { m_folder = fs::current_path(m_error); }
  ~CurrentFolderKeeper() {
    std::error_code error;
    if (!m_error && fs::current_path(error) != m_folder)
      fs::current_path(m_folder, error);
  }
  CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
  CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

private:
  std::error_code m_error;
  fs::path m_folder;
};

// Whether `file` can be written, found out without touching it: a temporary file made and
// removed beside it shows that the folder takes new files; an existing file must also be
// writable (replacing it by rename would ignore its read-only mode).
bool canWrite(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (fs::is_directory(status))
    return false;
  if (fs::exists(status) && ::access(file.c_str(), W_OK) != 0)
    return false;
  try {
    AtomicFileWriter probe(file);
    probe.discard();
  } catch (const FileWriteError&) {
    return false;
  }
  return true;
}

// The report's pages go to the store again however the export ends (the sinks refer to
// the export's own objects).
class PageSinkScope {
public:
  explicit PageSinkScope(TGDIPages& report) : m_report(report) {}
  ~PageSinkScope() { m_report.SetPageSink({}); }
  PageSinkScope(const PageSinkScope&) = delete;
  PageSinkScope& operator=(const PageSinkScope&) = delete;

private:
  TGDIPages& m_report;
};

fs::path absolutePath(const fs::path& file) {
  std::error_code error;
  fs::path absolute = fs::absolute(file, error);
  return error ? file : absolute;
}

} // namespace

TReportPdfExport::TReportPdfExport(TGDIPages& report, TReportPdfExportOptions options, TReportPdfExportHooks hooks)
    : m_report(report), m_options(std::move(options)), m_hooks(std::move(hooks)) {}

TReportPdfExportResult TReportPdfExport::ExportPdfFile(const fs::path& fileName, bool showErrorOnFailure,
                                                       bool launchAfter) {
  return exportWith(fileName, showErrorOnFailure, launchAfter, m_report.PageCount() > kBusyCursorPages,
                    [this](TPdfOutput& out) { WritePdfToStream(out); });
}

TReportPdfExportResult TReportPdfExport::ExportLaidOutPdfFile(const fs::path& fileName, const LayOut& layOut,
                                                              bool showErrorOnFailure, bool launchAfter) {
  return exportWith(fileName, showErrorOnFailure, launchAfter, true,
                    [&](TPdfOutput& out) { WriteLaidOutPdfToStream(out, layOut); });
}

TReportPdfExportResult TReportPdfExport::exportWith(const fs::path& fileName, bool showErrorOnFailure,
                                                    bool launchAfter, bool busyCursor, const StreamWriter& write) {
  const BusyCursor busy(m_hooks.SetBusyCursor, busyCursor);
  fs::path file = fileName;
  if (file.empty()) {
    if (!m_hooks.AskFileName)
      return failed({}, "PDF export: no file name was given", showErrorOnFailure);
    const std::optional<fs::path> chosen = askForWritableFile();
    if (!chosen) {
      TReportPdfExportResult cancelled;
      cancelled.Status = TReportPdfExportStatus::Cancelled;
      return cancelled;
    }
    file = *chosen;
  }
  file = absolutePath(file);
  try {
    writeFile(file, write);
  } catch (const std::exception& e) {
    return failed(file, e.what(), showErrorOnFailure);
  }
  TReportPdfExportResult result;
  result.Status = TReportPdfExportStatus::Written;
  result.FileName = file;
  if (launchAfter)
    openWrittenFile(result, showErrorOnFailure);
  return result;
}

void TReportPdfExport::WritePdfToStream(TPdfOutput& out) {
  foliant::WritePdfToStream(m_report, m_options, out, m_hooks.ApplicationTitle, m_hooks.PageWritten);
}

void TReportPdfExport::WriteLaidOutPdfToStream(TPdfOutput& out, const LayOut& layOut) {
  const PageSinkScope scope(m_report);
  m_report.CountPagesOnly();
  layOut(m_report, true);
  const int pageCount = m_report.FinishedPageCount();
  TReportPdfPageWriter writer(m_report, m_options, out, m_hooks.ApplicationTitle);
  m_report.SetPageSink(
      [&](const TGDIPageContent& page, const std::vector<std::uint8_t>& metafile) {
        writer.WritePage(page, metafile, pageCount);
        if (m_hooks.PageWritten)
          m_hooks.PageWritten(writer.PagesWritten(), pageCount);
      },
      pageCount);
  layOut(m_report, false);
  // The numbers printed say "of pageCount": a layout that came out otherwise must not pass.
  if (writer.PagesWritten() != pageCount)
    throw ReportPdfExportError("PDF export: the layout gave " + std::to_string(writer.PagesWritten()) +
                               " pages after counting " + std::to_string(pageCount));
  writer.Finish();
}

std::optional<fs::path> TReportPdfExport::askForWritableFile() {
  const CurrentFolderKeeper folder;
  TReportPdfSaveDialog dialog;
  dialog.Title = m_report.DocumentCaption();
  dialog.FileName = SafeFileNameFromCaption(dialog.Title);
  for (;;) {
    const std::optional<fs::path> answer = m_hooks.AskFileName(dialog);
    if (!answer || answer->empty())
      return std::nullopt;
    // A relative answer means the folder the dialog was in, before it is put back.
    const fs::path chosen = absolutePath(*answer);
    if (canWrite(chosen))
      return chosen;
    showError("Unable to write to " + answer->string());
    dialog.FileName = answer->string();
  }
}

std::string OpenFailedText(const fs::path& file) { return "Unable to open " + file.string() + ": "; }

// The document goes to a temporary file that replaces the target only once it is whole.
void TReportPdfExport::writeFile(const fs::path& file, const StreamWriter& write) {
  AtomicFileWriter writer(file);
  TPdfFileOutput out(writer);
  write(out);
  writer.commit();
}

void TReportPdfExport::openWrittenFile(TReportPdfExportResult& result, bool showErrorOnFailure) {
  // The absolute path keeps a name such as "mailto:x.pdf" from being taken for a link.
  const int code = m_hooks.OpenFile ? m_hooks.OpenFile(result.FileName) : OpenWithShell(result.FileName.string(), "");
  result.Opened = code >= kFirstShellOpenSuccess;
  if (result.Opened)
    return;
  result.OpenError = OpenFailedText(result.FileName) + ShellOpenErrorText(code);
  if (showErrorOnFailure)
    showError(result.OpenError);
}

TReportPdfExportResult TReportPdfExport::failed(fs::path file, std::string error, bool show) const {
  if (show)
    showError(error);
  TReportPdfExportResult result;
  result.FileName = std::move(file);
  result.Error = std::move(error);
  return result;
}

void TReportPdfExport::showError(const std::string& message) const {
  if (m_hooks.ShowError)
    m_hooks.ShowError(message);
}

} // namespace foliant
