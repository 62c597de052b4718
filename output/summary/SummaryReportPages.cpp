#include "output/summary/SummaryReportPages.h"

#include "gridout/TCellGrid.h"
#include "output/commands/GridReport.h"
#include "output/summary/DirectorySummary.h"
#include "output/summary/SummaryGrid.h"
#include "output/summary/SummaryReportRequest.h"
#include "prefs/TCustomPrefs.h"
#include "report/TGDIPages.h"

#include <string>
#include <vector>

namespace foliant {
namespace {

void writeBold(TGDIPages& report, const std::string& text) {
  report.SetFontStyle(fsBold);
  report.WriteText(text);
  report.SetFontStyle(0);
}

// Counts the entry lines written, for the progress: over all strips, as a share of one pass.
struct LineProgress {
  const std::function<void(int)>& report;
  long long strips = 1;
  long long written = 0;
  void step() {
    ++written;
    if (report)
      report(static_cast<int>(written / strips));
  }
};

// The cells of a report line that a strip shows, in its order.
std::vector<std::string> stripCells(const std::vector<std::string>& cells, const ColumnStrip& strip) {
  std::vector<std::string> shown;
  shown.reserve(strip.Columns.size());
  for (const int c : strip.Columns)
    shown.push_back(static_cast<std::size_t>(c) < cells.size() ? cells[static_cast<std::size_t>(c)] : std::string());
  return shown;
}

// The cells of the rows go to DrawDelimitedRow one by one: a name that holds "|" or a
// double quote stays one cell, as it is.
void drawRows(TGDIPages& report, const TCellGrid& grid, const std::vector<int>& rows, const ColumnStrip& strip,
              LineProgress& progress) {
  for (const int row : rows) {
    if (!strip.Columns.empty())
      report.DrawDelimitedRow(std::span<const std::string>(stripCells(SummaryLineCells(grid, row), strip)), clNone);
    progress.step();
  }
}

void writeSection(TGDIPages& report, const TCellGrid& grid, const TSummarySection& section, const ColumnStrip& strip,
                  LineProgress& progress) {
  report.WriteTitle(section.Title(), false);
  report.WriteSeparatorLine();
  if (section.HasSubfolders) {
    writeBold(report, "Folders:");
    drawRows(report, grid, section.SubfolderRows, strip, progress);
  }
  if (!section.FileRows.empty()) {
    writeBold(report, "Files:");
    drawRows(report, grid, section.FileRows, strip, progress);
  }
  report.AdvanceLine();
  report.WriteText(section.FoldersLine());
  report.WriteText(section.FilesLine());
  if (section.NotAnswered)
    report.WriteText(section.NotAnsweredLine());
  report.AdvanceLine();
  report.AdvanceLine();
}

// The sections and totals with the columns of one strip, under their headings.
void writeStrip(TGDIPages& report, const TCellGrid& grid, const TDirectorySummary& summary, const TCustomPrefs& prefs,
                const TSummaryReportRequest& request, const ColumnStrip& strip, LineProgress& lines) {
  if (!strip.Columns.empty())
    report.DefineColumns(strip.Widths, rcaLeft);
  if (grid.RowCount() > 0 && !strip.Columns.empty())
    DrawReportHeaderRow(report, stripCells(SummaryLineCells(grid, 0), strip), prefs);
  report.AdvanceLine();
  report.WriteSeparatorLine();
  for (const TSummarySection& section : summary.Sections)
    writeSection(report, grid, section, strip, lines);
  report.AdvanceLine();
  report.WriteSeparatorLine();
  report.WriteText(summary.TotalLine());
  report.AdvanceLine();
  writeBold(report, TotalStatusLine(request.StatusText));
  for (const std::string& note : UnansweredNotes(summary, request))
    report.WriteText(note);
  report.WriteSeparatorLine();
}

} // namespace

int SummaryReportLineCount(const TDirectorySummary& summary) {
  std::size_t lines = 0;
  for (const TSummarySection& section : summary.Sections)
    lines += section.SubfolderRows.size() + section.FileRows.size();
  return static_cast<int>(lines);
}

void LayOutSummaryReport(TGDIPages& report, const TCellGrid& grid, const TDirectorySummary& summary,
                         const TCustomPrefs& prefs, const TSummaryReportRequest& request,
                         const std::function<void(int lines)>& progress) {
  // The list's columns (not the empty one) laid out as the list's report lays them out: on
  // the page turned or in the smaller font where that keeps words whole, in strips where
  // they still do not fit side by side, each strip with the names again on pages of its own.
  std::vector<ColumnStrip> strips = BeginDirectoryReportInStrips(
      report, prefs.FontName, grid, SummaryColumnsOf(grid).Visible, prefs, {request.Caption, true, request.DateTime});
  report.SetWordWrapLeftCols(true);
  if (strips.empty())
    strips.push_back({});
  LineProgress lines{progress, static_cast<long long>(strips.size())};
  for (std::size_t s = 0; s < strips.size(); ++s) {
    if (s > 0)
      report.OpenNewPage();
    writeStrip(report, grid, summary, prefs, request, strips[s], lines);
  }
  report.EndDocument();
}

} // namespace foliant
