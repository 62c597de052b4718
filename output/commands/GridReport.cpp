#include "output/commands/GridReport.h"

#include "gridout/PageColumnWidths.h"
#include "gridout/TCellGrid.h"
#include "output/commands/OutputTexts.h"
#include "platform/base/ControlChars.h"
#include "prefs/TCustomPrefs.h"
#include "report/TGDIPages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The widest word of `text` (parted by blanks and line breaks) in the report's current font.
int widestWordPx(TGDIPages& report, std::string_view text) {
  int widest = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
    if (end > start)
      widest = std::max(widest, report.TextWidthPx(text.substr(start, end - start)));
    start = end + 1;
  }
  return widest;
}

// Raises each column's need to the measured width of its text in `row` and of that text's
// widest word. A text of one word is its own widest word.
void widenToRow(std::vector<ColumnNeed>& needs, TGDIPages& report, const TCellGrid& grid, int row, const char* suffix) {
  std::string text;
  std::string scratch;
  for (int col = 0; col < grid.ColCount(); ++col) {
    cellText(text, grid, col, row, suffix, scratch);
    const std::string_view shown = std::string_view(text).substr(0, text.size() - std::strlen(suffix));
    if (shown.empty())
      continue;
    ColumnNeed& need = needs[static_cast<std::size_t>(col)];
    const int width = report.TextWidthPx(text);
    need.natural = std::max(need.natural, width);
    if (width > need.floor)
      need.floor = std::max(need.floor, shown.find_first_of(" \n") == std::string_view::npos
                                            ? width
                                            : widestWordPx(report, shown));
  }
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
  // A heading breaks between its words: its widest word is all it asks of its column.
  std::vector<ColumnNeed> needs(columns);
  const int firstRow = showHeaders ? 1 : 0;
  if (showHeaders && grid.RowCount() > 0) {
    report.PushLayout();
    report.SetFontStyle(fsBold);
    const std::vector<std::string> headings = rowTexts(grid, 0, "");
    for (std::size_t col = 0; col < columns; ++col)
      needs[col].floor = widestWordPx(report, headings[col]);
    report.PopLayout();
  }
  const int rows = grid.RowCount() - firstRow;
  const int step = WidthSampleStep(rows);
  for (int row = firstRow; row < grid.RowCount(); row += step)
    widenToRow(needs, report, grid, row, kRowCellSuffix);
  const int spacing = report.ColumnSpacingPx();
  const auto [left, right] = report.GetTextLimitsPx();
  const int textWidth = right - left;
  // The page's columns are scaled to its width (DefineColumns), which would take the names'
  // share back from columns too many for the least width each: the least gives way instead.
  int least = report.TextWidthPx(kLeastColumnText) + spacing;
  if (columns > 1)
    least = std::min(least, static_cast<int>(std::lround(textWidth * (1 - kFirstColumnShareOfPage)) /
                                             static_cast<long>(columns - 1)));
  // A column empty in every row sampled asks for its heading only.
  for (ColumnNeed& need : needs) {
    need.natural = need.natural > 0 ? std::max(need.natural + spacing, least) : 0;
    need.floor = std::max(need.floor + spacing, least);
  }
  return FitColumnsByNeed(needs, textWidth, least);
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
