#include "output/commands/GridReport.h"

#include "gridout/PageColumnWidths.h"
#include "gridout/TCellGrid.h"
#include "output/commands/OutputTexts.h"
#include "platform/base/ControlChars.h"
#include "prefs/TCustomPrefs.h"
#include "report/TGDIPages.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace foliant {
namespace {

constexpr int kLargestFontSize = 14;
// Below 8 points a printed list is hard to read; many columns wrap their texts instead.
constexpr int kSmallestFontSize = 8;
constexpr int kFooterFontSize = 10;
constexpr int kSizeColumnWidth = 18;
constexpr int kOtherColumnWidth = 35;
// No column is narrower than this text.
constexpr std::string_view kLeastColumnText = "0000";
constexpr const char* kRowCellSuffix = " ";

// A cell as the report draws it: line breaks break lines inside the cell, a tab (which
// would too) is shown as a mark.
void cellText(std::string& text, const TCellGrid& grid, int col, int row, const char* suffix, std::string& scratch) {
  text.clear();
  AppendPrintableText(text, grid.CellSaveText(grid.RealColIndex(col), row, scratch), ControlChars::KeepLineBreaks);
  text += suffix;
}

std::vector<std::string> rowTexts(const TCellGrid& grid, int row, const char* suffix) {
  std::vector<std::string> texts(static_cast<std::size_t>(grid.ColCount()));
  std::string scratch;
  for (int col = 0; col < grid.ColCount(); ++col)
    cellText(texts[static_cast<std::size_t>(col)], grid, col, row, suffix, scratch);
  return texts;
}

// Raises each column's width to the measured width of its text in `row`.
void widenToRow(std::vector<int>& widths, TGDIPages& report, const TCellGrid& grid, int row, const char* suffix) {
  std::string text;
  std::string scratch;
  for (int col = 0; col < grid.ColCount(); ++col) {
    cellText(text, grid, col, row, suffix, scratch);
    int& width = widths[static_cast<std::size_t>(col)];
    width = std::max(width, report.TextWidthPx(text));
  }
}

// The widest blank-separated word of `text` in the report's current font.
int widestWordPx(TGDIPages& report, std::string_view text) {
  int widest = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start)
      widest = std::max(widest, report.TextWidthPx(text.substr(start, end - start)));
    start = end + 1;
  }
  return widest;
}

// While it lives, every new page of the report starts with the column headings.
class RepeatedHeadings {
public:
  RepeatedHeadings(TGDIPages& report, std::vector<std::string> headings, const TCustomPrefs& prefs)
      : m_report(report), m_headings(std::move(headings)), m_before(report.OnNewPage) {
    m_report.OnNewPage = [this, &prefs](TGDIPages& r, int page) {
      if (m_before)
        m_before(r, page);
      DrawReportHeaderRow(r, m_headings, prefs);
    };
  }
  ~RepeatedHeadings() { m_report.OnNewPage = m_before; }
  RepeatedHeadings(const RepeatedHeadings&) = delete;
  RepeatedHeadings& operator=(const RepeatedHeadings&) = delete;

private:
  TGDIPages& m_report;
  std::vector<std::string> m_headings;
  std::function<void(TGDIPages&, int)> m_before;
};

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

std::vector<int> MeasuredGridReportColumnWidths(TGDIPages& report, const TCellGrid& grid, bool showHeaders) {
  const auto columns = static_cast<std::size_t>(grid.ColCount());
  std::vector<int> widths(columns, 0);
  std::vector<int> headingWords(columns, 0);
  const int firstRow = showHeaders ? 1 : 0;
  if (showHeaders && grid.RowCount() > 0) {
    report.PushLayout();
    report.SetFontStyle(fsBold);
    const std::vector<std::string> headings = rowTexts(grid, 0, "");
    for (std::size_t col = 0; col < columns; ++col)
      headingWords[col] = widestWordPx(report, headings[col]);
    report.PopLayout();
  }
  const int rows = grid.RowCount() - firstRow;
  const int step = WidthSampleStep(rows);
  for (int row = firstRow; row < grid.RowCount(); row += step)
    widenToRow(widths, report, grid, row, kRowCellSuffix);
  const int spacing = report.ColumnSpacingPx();
  const int least = report.TextWidthPx(kLeastColumnText) + spacing;
  for (int& width : widths)
    width = std::max(width + spacing, least);
  const auto [left, right] = report.GetTextLimitsPx();
  FitWidestColumns(widths, right - left, least);
  // Headings break between their words, and inside a word only where the page has no room
  // left for it: the rows come first.
  long long room = right - left - std::accumulate(widths.begin(), widths.end(), 0LL);
  for (std::size_t col = 0; col < columns && room > 0; ++col) {
    const long long wanted = std::min<long long>(headingWords[col] + spacing - widths[col], room);
    if (wanted > 0) {
      widths[col] += static_cast<int>(wanted);
      room -= wanted;
    }
  }
  return widths;
}

void LayOutGridReport(TGDIPages& report, const TCellGrid& grid, const TCustomPrefs& prefs,
                      const TGridReportRequest& request, const std::function<void(int)>& progress) {
  BeginDirectoryReport(report, "Arial", grid.ColCount(), prefs, request);
  report.SetWordWrapLeftCols(true);
  if (grid.ColCount() > 0) {
    report.DefineColumns(MeasuredGridReportColumnWidths(report, grid, request.ShowHeaders), rcaLeft);
    std::optional<RepeatedHeadings> headings;
    if (request.ShowHeaders && grid.RowCount() > 0) {
      std::vector<std::string> texts = rowTexts(grid, 0, "");
      DrawReportHeaderRow(report, texts, prefs);
      headings.emplace(report, std::move(texts), prefs);
    }
    for (int row = request.ShowHeaders ? 1 : 0; row < grid.RowCount(); ++row) {
      grid.PrefetchRow(row + TCellGrid::kPrefetchAhead);
      report.DrawTextAcrossColumns(rowTexts(grid, row, kRowCellSuffix), clNone);
      if (progress)
        progress(row * 2);
    }
  }
  report.AdvanceLine();
  report.EndDocument();
}

} // namespace foliant
