#pragma once
// The directory summary as report pages (for the preview window and PDF files): the page
// set-up of the list's report (header line, footers, the title "<caption> Directory"), the
// column captions in the header colours, then for each section its folder as a title, the
// "Folders:" and "Files:" parts as rows across the columns, the section's counts and sizes,
// and the grand totals at the end. The list's columns are laid out by need as the list's
// report lays them out: a list too wide for the page is told in strips of columns, each
// strip the whole report with the names and the next columns, on pages of its own.

#include <functional>
#include <vector>

namespace foliant {

class TCellGrid;
class TCustomPrefs;
class TGDIPages;
struct TDirectorySummary;
struct TSummaryReportRequest;

// Lays out the whole document into `report` (BeginDocument to EndDocument). `progress`, when
// given, is told the number of entry lines written so far after each one; there are
// SummaryReportLineCount(summary) of them.
void LayOutSummaryReport(TGDIPages& report, const TCellGrid& grid, const TDirectorySummary& summary,
                         const TCustomPrefs& prefs, const TSummaryReportRequest& request,
                         const std::function<void(int lines)>& progress = {});
[[nodiscard]] int SummaryReportLineCount(const TDirectorySummary& summary);

} // namespace foliant
