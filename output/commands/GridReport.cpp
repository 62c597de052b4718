#include "output/commands/GridReport.h"

#include "gridout/TCellGrid.h"
#include "output/commands/OutputTexts.h"
#include "platform/base/ControlChars.h"
#include "prefs/TCustomPrefs.h"
#include "report/TGDIPages.h"

#include <algorithm>

namespace foliant {
namespace {

constexpr int kLargestFontSize = 14;
constexpr int kSmallestFontSize = 6;
constexpr int kFooterFontSize = 10;
constexpr int kSizeColumnWidth = 18;
constexpr int kOtherColumnWidth = 35;

// The row's cells as the report draws them: line breaks break lines inside the cell, a tab
// (which would too) is shown as a mark.
std::vector<std::string> rowTexts(const TCellGrid& grid, int row, const char* suffix) {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(grid.ColCount()));
  std::string scratch;
  for (int col = 0; col < grid.ColCount(); ++col) {
    std::string& text = texts.emplace_back();
    AppendPrintableText(text, grid.CellSaveText(grid.RealColIndex(col), row, scratch), ControlChars::KeepLineBreaks);
    text += suffix;
  }
  return texts;
}

// Header line, then the footer: date and time at the left margin, the page number at the
// right margin, the footer text in the middle; all in 10 point italics.
void defineHeaderAndFooter(TGDIPages& report, const TCustomPrefs& prefs, const TGridReportRequest& request) {
  report.AddHeaderLine(prefs.HeaderStr);
  report.PushLayout();
  report.SetFontSize(kFooterFontSize);
  report.SetFontStyle(fsItalic);
  report.SetTextAlignment(raLeft);
  if (prefs.FooterDT)
    report.AddFooterTextAt(request.FooterDateTime, report.LeftMarginPosMm());
  report.SetTextAlignment(raRight);
  if (prefs.FooterPN)
    report.AddPageNumberFooterAt("Page %d of %d", report.RightMarginPosMm());
  report.SetTextAlignment(raCenter);
  report.AddFooterTextAt(prefs.FooterStr, report.RightMarginPosMm() / 2);
  report.PopLayout();
}

} // namespace

void DrawReportHeaderRow(TGDIPages& report, const std::vector<std::string>& texts, const TCustomPrefs& prefs) {
  report.SetFontStyle(fsBold);
  report.SetFontColor(prefs.HeaderFontColor);
  report.DrawTextAcrossColumns(texts, prefs.HeaderBackColor);
  report.SetFontStyle(0);
  report.SetFontColor(clBlack);
  if (prefs.ShowGrid)
    report.WriteSeparatorLine();
}

void BeginDirectoryReport(TGDIPages& report, const std::string& fontName, int columnCount, const TCustomPrefs& prefs,
                          const TGridReportRequest& request) {
  FontSpec font = report.Font();
  font.name = fontName;
  font.size = GridReportFontSize(columnCount);
  report.SetFont(font);
  report.SetDocumentCaption(kReportDocumentCaption);
  if (const Printer* printer = report.printer())
    report.SetOrientation(printer->orientation());
  // The title goes into no outline: the document has nothing to navigate.
  report.SetUseOutlines(false);
  report.BeginDocument();
  report.SetTextAlignment(raLeft);
  defineHeaderAndFooter(report, prefs, request);
  report.AdvanceHalfLine();
  report.WriteTitle(request.Caption + " Directory", true);
  report.AdvanceLine();
}

int GridReportFontSize(int columnCount) { return std::max(kLargestFontSize - columnCount, kSmallestFontSize); }

std::vector<int> GridReportColumnWidths(const TCellGrid& grid) {
  std::vector<int> widths;
  std::string scratch;
  for (int col = 0; col < grid.ColCount(); ++col) {
    const std::string_view caption = grid.CellSaveText(grid.RealColIndex(col), 0, scratch);
    widths.push_back(caption.substr(0, 4) == "Size" ? kSizeColumnWidth : kOtherColumnWidth);
  }
  return widths;
}

void LayOutGridReport(TGDIPages& report, const TCellGrid& grid, const TCustomPrefs& prefs,
                      const TGridReportRequest& request, const std::function<void(int)>& progress) {
  BeginDirectoryReport(report, "Arial", grid.ColCount(), prefs, request);
  report.SetWordWrapLeftCols(true);
  if (grid.ColCount() > 0) {
    report.DefineColumns(GridReportColumnWidths(grid), rcaLeft);
    if (request.ShowHeaders && grid.RowCount() > 0)
      DrawReportHeaderRow(report, rowTexts(grid, 0, ""), prefs);
    for (int row = request.ShowHeaders ? 1 : 0; row < grid.RowCount(); ++row) {
      grid.PrefetchRow(row + TCellGrid::kPrefetchAhead);
      report.DrawTextAcrossColumns(rowTexts(grid, row, " "), clNone);
      if (progress)
        progress(row * 2);
    }
  }
  report.AdvanceLine();
  report.EndDocument();
}

} // namespace foliant
