#pragma once
// The PDF export command of a finished report: asks for the file name when none is given,
// makes sure the file can be written, writes the document page by page into a temporary
// file beside it, puts it in place only when the whole document was written, and
// optionally opens it.
//
// A failed export leaves an existing file as it was, opens nothing and says why in its
// result; callers must look at the result (the GUI gets the message shown when it asks).
//
// Typical use, from the preview's "PDF Export" command:
//   TReportPdfExportHooks hooks;                   // the GUI's dialog, message box, cursor
//   hooks.AskFileName = ...; hooks.ShowError = ...; hooks.ApplicationTitle = "FoliantPro";
//   TReportPdfExport(report, options, hooks).ExportPdfFile({}, true, true);
// and from an output command that has its own file name:
//   const TReportPdfExportResult r = TReportPdfExport(report, options, hooks).ExportPdfFile(path, false, false);
//   if (!r.Written()) ... r.Error ...

#include "report/pdfexport/TReportPdfExportOptions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace foliant {

class TGDIPages;
class TPdfOutput;

// What the save dialog is asked to show.
struct TReportPdfSaveDialog {
  std::string Title;    // the report's caption
  std::string FileName; // suggested name (from the caption), or the name refused last time
  std::string Filter = "Acrobat File (*.pdf)|*.pdf";
  std::string DefaultExtension = "pdf";
  // The dialog asks before replacing an existing file, hides the read-only box and can be resized.
  bool PromptBeforeOverwrite = true;
};

// What the export needs from the program around it. Every hook may be left empty.
struct TReportPdfExportHooks {
  // The save dialog: the chosen file, or nullopt when cancelled. Without it an export
  // without a file name fails.
  std::function<std::optional<std::filesystem::path>(const TReportPdfSaveDialog&)> AskFileName;
  // An error message box (error icon, no caption).
  std::function<void(const std::string& message)> ShowError;
  // Opens the written file; returns a result code of OpenWithShell (platform/os/ShellOpen.h),
  // below 33 meaning failure. Empty: OpenWithShell itself.
  std::function<int(const std::filesystem::path& file)> OpenFile;
  // The hourglass cursor on (true) and off again, around exports of more than 10 pages.
  std::function<void(bool busy)> SetBusyCursor;
  // After each page written: its number (from 1) and the page count, for a progress display.
  std::function<void(int page, int pageCount)> PageWritten;
  // The /Creator when the options name no application.
  std::string ApplicationTitle;
};

// What a written file that could not be opened is reported with, before the reason:
// "Unable to open <file>: ".
[[nodiscard]] std::string OpenFailedText(const std::filesystem::path& file);

enum class TReportPdfExportStatus : std::uint8_t {
  Written,   // the whole file is in place
  Cancelled, // the save dialog was cancelled: nothing written, nothing shown
  Failed,    // nothing written (an existing file is untouched); Error says why
};

struct TReportPdfExportResult {
  TReportPdfExportStatus Status = TReportPdfExportStatus::Failed;
  std::filesystem::path FileName; // absolute; the file written or the one that failed
  std::string Error;              // why nothing was written
  bool Opened = false;            // the file was handed to the opener
  std::string OpenError;          // why opening a written file failed

  [[nodiscard]] bool Written() const { return Status == TReportPdfExportStatus::Written; }
};

class TReportPdfExport {
public:
  // `report` (finished with EndDocument) must outlive the export.
  explicit TReportPdfExport(TGDIPages& report, TReportPdfExportOptions options = {}, TReportPdfExportHooks hooks = {});

  // Writes the report to `fileName`, or to a name asked for when it is empty (a name that
  // cannot be written gives "Unable to write to <name>" and the dialog again). With
  // `showErrorOnFailure` a failure, and a failure to open the file, is also shown through
  // ShowError. With `launchAfter` a written file is opened.
  [[nodiscard]] TReportPdfExportResult ExportPdfFile(const std::filesystem::path& fileName, bool showErrorOnFailure,
                                                     bool launchAfter);

  // The whole document to `out`; ReportPdfExportError when anything fails (see
  // ReportPdfWriter.h).
  void WritePdfToStream(TPdfOutput& out);

  // Lays out a report too long to keep: `layOut` runs the whole layout on the report
  // (BeginDocument to EndDocument) and is called twice, first only to count the pages
  // (`countingRun` true), then to write each page into the file as soon as it is finished,
  // numbered against that count. Memory holds one page at a time, whatever the page count;
  // the report keeps no pages afterwards. The file name and the result as ExportPdfFile.
  using LayOut = std::function<void(TGDIPages& report, bool countingRun)>;
  [[nodiscard]] TReportPdfExportResult ExportLaidOutPdfFile(const std::filesystem::path& fileName, const LayOut& layOut,
                                                            bool showErrorOnFailure, bool launchAfter);
  void WriteLaidOutPdfToStream(TPdfOutput& out, const LayOut& layOut);

private:
  using StreamWriter = std::function<void(TPdfOutput& out)>;
  [[nodiscard]] TReportPdfExportResult exportWith(const std::filesystem::path& fileName, bool showErrorOnFailure,
                                                  bool launchAfter, bool busy, const StreamWriter& write);
  [[nodiscard]] std::optional<std::filesystem::path> askForWritableFile();
  void writeFile(const std::filesystem::path& file, const StreamWriter& write);
  void openWrittenFile(TReportPdfExportResult& result, bool showErrorOnFailure);
  [[nodiscard]] TReportPdfExportResult failed(std::filesystem::path file, std::string error, bool show) const;
  void showError(const std::string& message) const;

  TGDIPages& m_report;
  TReportPdfExportOptions m_options;
  TReportPdfExportHooks m_hooks;
};

} // namespace foliant
