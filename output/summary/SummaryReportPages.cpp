#include "output/summary/SummaryReportPages.h"

#include "gridout/TCellGrid.h"
#include "output/commands/GridReport.h"
#include "output/summary/DirectorySummary.h"
#include "output/summary/SummaryGrid.h"
#include "output/summary/SummaryReportRequest.h"
#include "prefs/TCustomPrefs.h"
#include "report/TGDIPages.h"

#include <string>

namespace foliant {
namespace {

void writeBold(TGDIPages& report, const std::string& text) {
  report.SetFontStyle(fsBold);
  report.WriteText(text);
  report.SetFontStyle(0);
}

// Counts the entry lines written, for the progress.
struct LineProgress {
  const std::function<void(int)>& report;
  int written = 0;
  void step() {
    ++written;
    if (report)
      report(written);
  }
};

// The cells of the rows go to DrawDelimitedRow one by one: a name that holds "|" or a
// double quote stays one cell, as it is.
void drawRows(TGDIPages& report, const TCellGrid& grid, const std::vector<int>& rows, LineProgress& progress) {
  for (const int row : rows) {
    report.DrawDelimitedRow(std::span<const std::string>(SummaryLineCells(grid, row)), clNone);
    progress.step();
  }
}

void writeSection(TGDIPages& report, const TCellGrid& grid, const TSummarySection& section, LineProgress& progress) {
  report.WriteTitle(section.Title(), false);
  report.WriteSeparatorLine();
  if (section.HasSubfolders) {
    writeBold(report, "Folders:");
    drawRows(report, grid, section.SubfolderRows, progress);
  }
  if (!section.FileRows.empty()) {
    writeBold(report, "Files:");
    drawRows(report, grid, section.FileRows, progress);
  }
  report.AdvanceLine();
  report.WriteText(section.FoldersLine());
  report.WriteText(section.FilesLine());
  report.AdvanceLine();
  report.AdvanceLine();
}

} // namespace

std::vector<int> SummaryReportColumnWidths(TGDIPages& report, const TCellGrid& grid) {
  return GridReportColumnWidthsByNeed(report, grid, SummaryColumnsOf(grid).Visible);
}

int SummaryReportLineCount(const TDirectorySummary& summary) {
  std::size_t lines = 0;
  for (const TSummarySection& section : summary.Sections)
    lines += section.SubfolderRows.size() + section.FileRows.size();
  return static_cast<int>(lines);
}

void LayOutSummaryReport(TGDIPages& report, const TCellGrid& grid, const TDirectorySummary& summary,
                         const TCustomPrefs& prefs, const TSummaryReportRequest& request,
                         const std::function<void(int lines)>& progress) {
  LineProgress lines{progress};
  BeginDirectoryReport(report, prefs.FontName, grid.ColCount(), prefs,
                       {request.Caption, true, request.DateTime});
  report.SetWordWrapLeftCols(true);
  const std::vector<int> widths = SummaryReportColumnWidths(report, grid);
  report.DefineColumns(widths, rcaLeft);
  if (grid.RowCount() > 0 && !widths.empty())
    DrawReportHeaderRow(report, SummaryLineCells(grid, 0), prefs);
  report.AdvanceLine();
  report.WriteSeparatorLine();
  for (const TSummarySection& section : summary.Sections)
    writeSection(report, grid, section, lines);
  report.AdvanceLine();
  report.WriteSeparatorLine();
  report.WriteText(summary.TotalLine());
  report.AdvanceLine();
  writeBold(report, TotalStatusLine(request.StatusText));
  report.WriteSeparatorLine();
  report.EndDocument();
}

} // namespace foliant
