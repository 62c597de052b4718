#pragma once
// The directory summary report commands: after the report grid has been filled
// (FillSummaryGrid), the grid is grouped by folder and shown as report pages in the preview
// window, saved as a PDF file, written as fixed-width text to a temporary file opened with
// its program, or saved as a text file.
//
// Saves ask for the file name first ("<caption>", with the format's extension and filter);
// a cancelled dialog writes nothing, and so does a sort, grouping, page layout or writing
// the user cancelled (IOutputHost::runInBackground; the grid then keeps its rows as they
// stood). A file that cannot be written throws with the reason
// (an existing file stays as it was): the caller reports it. A text preview that cannot be
// opened is reported here ("Unable to create preview" and the system's reason).

#include "output/commands/OutputCodes.h"
#include "output/commands/TGridOutput.h"

#include <optional>
#include <string>

namespace foliant {

struct TDirectorySummary;
struct TSummaryScope;

class IOutputHost;
class TCellGrid;
class TCustomPrefs;
struct TSaveDialogRequest;
struct TSummaryReportRequest;

// Status-bar panel 1 while a report is made.
inline constexpr const char* kCreatingReportText = "Creating Report.  Please Wait...";

// What the save dialog shows for the report pages and for the text.
[[nodiscard]] TSaveDialogRequest SummaryPdfDialogSpec(const std::string& caption);
[[nodiscard]] TSaveDialogRequest SummaryTextDialogSpec(const std::string& caption);

class TSummaryReport {
public:
  // `grid` (the filled report grid) and `host` must outlive the object.
  TSummaryReport(TCellGrid& grid, IOutputHost& host) : m_grid(grid), m_host(host) {}

  // The menu command of `action`: the pages (preview or PDF save) with the column captions,
  // or the text (preview or save) with them only when `request.ShowHeaders`.
  TOutputStatus Run(TReportAction action, const TSummaryReportRequest& request, const TCustomPrefs& prefs);
  TOutputStatus PdfDirectoryReport(TOutputMode mode, const TSummaryReportRequest& request, const TCustomPrefs& prefs);
  TOutputStatus TextDirectoryReport(TOutputMode mode, const TSummaryReportRequest& request, const TCustomPrefs& prefs);

private:
  // Sorts the grid by folder and groups it into sections, each moving a progress step of
  // its own; nothing when the user cancelled.
  [[nodiscard]] std::optional<TDirectorySummary> summarize(const TSummaryScope& scope);

  TCellGrid& m_grid;
  IOutputHost& m_host;
};

} // namespace foliant
