#include "output/commands/GridReport.h"

#include "gridout/PageColumnWidths.h"
#include "gridout/TCellGrid.h"
#include "output/commands/OutputTexts.h"
#include "platform/base/ControlChars.h"
#include "platform/gfx/TextWrap.h"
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

std::vector<std::string> rowTexts(const TCellGrid& grid, int row, const char* suffix, std::span<const int> columns) {
  std::vector<std::string> texts(columns.size());
  std::string scratch;
  for (std::size_t i = 0; i < columns.size(); ++i)
    cellText(texts[i], grid, columns[i], row, suffix, scratch);
  return texts;
}

std::vector<int> firstColumns(int count) {
  std::vector<int> columns(static_cast<std::size_t>(std::max(count, 0)));
  std::iota(columns.begin(), columns.end(), 0);
  return columns;
}

// The width the widest word of `text` asks of a cell in the report's current font.
int widestWordPx(TGDIPages& report, std::string_view text) {
  return WidestWordWidth(text, [&report](std::string_view piece) { return report.TextWidthPx(piece); });
}

// Raises the natural width of each of the first `columns` columns to the measured width of
// its text in `row`, and adds the row's texts to `sample` (with `spacing`, as the needs).
void widenToRow(std::vector<ColumnNeed>& needs, SampledRowTexts& sample, TGDIPages& report, const TCellGrid& grid,
                int row, int columns, const char* suffix, int spacing) {
  std::string text;
  std::string scratch;
  for (int col = 0; col < columns; ++col) {
    cellText(text, grid, col, row, suffix, scratch);
    int width = 0;
    if (text.size() > std::strlen(suffix)) {
      width = report.TextWidthPx(text);
      needs[static_cast<std::size_t>(col)].natural = std::max(needs[static_cast<std::size_t>(col)].natural, width);
      width += spacing;
    }
    sample.Widths.push_back(width);
  }
}

// Raises each column's floor to the widest word of its rows from `firstRow` on, every row:
// a word of a row that a sample left out would break.
void widenToEveryWord(std::vector<ColumnNeed>& needs, TGDIPages& report, const TCellGrid& grid, int firstRow) {
  std::vector<WidestWordScan> words;
  for (std::size_t col = 0; col < needs.size(); ++col)
    words.emplace_back([&report](std::string_view piece) { return report.TextWidthPx(piece); });
  std::string text;
  std::string scratch;
  for (int row = firstRow; row < grid.RowCount(); ++row) {
    grid.PrefetchRow(row + TCellGrid::kPrefetchAhead);
    for (std::size_t col = 0; col < needs.size(); ++col) {
      cellText(text, grid, static_cast<int>(col), row, "", scratch);
      words[col].add(text);
    }
  }
  for (std::size_t col = 0; col < needs.size(); ++col)
    needs[col].floor = std::max(needs[col].floor, words[col].widest());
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

// The font and the page a directory report is laid out with.
struct ReportPage {
  std::string FontName;
  int FontSize = kSmallestFontSize;
  PrinterOrientation Orientation = PrinterOrientation::Portrait;
};

void beginReport(TGDIPages& report, const ReportPage& page, const TCustomPrefs& prefs,
                 const TGridReportRequest& request) {
  FontSpec font = report.Font();
  font.name = page.FontName;
  font.size = page.FontSize;
  report.SetFont(font);
  report.SetDocumentCaption(kReportDocumentCaption);
  report.SetOrientation(page.Orientation);
  // The title goes into no outline: the document has nothing to navigate.
  report.SetUseOutlines(false);
  report.BeginDocument();
  report.SetTextAlignment(raLeft);
  defineHeaderAndFooter(report, prefs, request);
  report.AdvanceHalfLine();
  report.WriteTitle(DirectoryReportTitle(request.Caption), true);
  report.AdvanceLine();
}

PrinterOrientation printerOrientation(const TGDIPages& report) {
  return report.printer() ? report.printer()->orientation() : PrinterOrientation::Portrait;
}

// Lines of the report's font a page `pageHeight` high holds between its margins, below the
// title and above the footer (about four lines).
double linesPerPage(TGDIPages& report, int pageHeight) {
  constexpr int kTitleAndFooterLines = 4;
  const Rect margins = report.MarginsPx();
  const int lines = (pageHeight - margins.top - margins.bottom) / std::max(report.LineHeightPx(), 1);
  return std::max(lines - kTitleAndFooterLines, 1);
}

// What each column of the grid asks of the report's page (BeginDocument done, report font
// set), in pixels, measured on rows sampled evenly over the grid: each column wants its
// widest text plus the column spacing, and at least its widest word (a heading's, bold when
// `showHeaders`, is only that); none narrower than a four-digit number, unless the columns
// are too many for it, nor wider than MaxColumnWidth of the text width.
struct ReportColumnNeeds {
  std::vector<ColumnNeed> Needs;
  SampledRowTexts Rows;
  int Least = 0;
  int TextWidth = 0;
  // Lines of the report's font a page holds below its title.
  double LinesPerPage = 0;
};

ReportColumnNeeds measureColumnNeeds(TGDIPages& report, const TCellGrid& grid, bool showHeaders, int columnCount) {
  const auto columns = static_cast<std::size_t>(std::clamp(columnCount, 0, grid.ColCount()));
  ReportColumnNeeds measured;
  std::vector<ColumnNeed>& needs = measured.Needs;
  needs.resize(columns);
  // A heading breaks between its words: its widest word is all it asks of its column.
  const int firstRow = showHeaders ? 1 : 0;
  if (showHeaders && grid.RowCount() > 0) {
    report.PushLayout();
    report.SetFontStyle(fsBold);
    const std::vector<std::string> headings = rowTexts(grid, 0, "", firstColumns(static_cast<int>(columns)));
    for (std::size_t col = 0; col < columns; ++col)
      needs[col].floor = widestWordPx(report, headings[col]);
    report.PopLayout();
  }
  const int rows = grid.RowCount() - firstRow;
  const int step = WidthSampleStep(rows);
  const int spacing = report.ColumnSpacingPx();
  measured.Rows = {columns, {}, static_cast<double>(step)};
  for (int row = firstRow; row < grid.RowCount(); row += step)
    widenToRow(needs, measured.Rows, report, grid, row, static_cast<int>(columns), kRowCellSuffix, spacing);
  widenToEveryWord(needs, report, grid, firstRow);
  const auto [left, right] = report.GetTextLimitsPx();
  measured.TextWidth = right - left;
  measured.LinesPerPage = linesPerPage(report, report.Device().PageHeightPx);
  // The page's columns are scaled to its width (DefineColumns), which would take the names'
  // share back from columns too many for the least width each: the least gives way instead.
  int least = report.TextWidthPx(kLeastColumnText) + spacing;
  if (columns > 1)
    least = std::min(least, static_cast<int>(std::lround(measured.TextWidth * (1 - kFirstColumnShareOfPage)) /
                                             static_cast<long>(columns - 1)));
  measured.Least = least;
  // A column empty in every row sampled asks for its heading only.
  for (ColumnNeed& need : needs) {
    need.natural = need.natural > 0 ? std::max(need.natural + spacing, least) : 0;
    need.floor = std::max(need.floor + spacing, least);
  }
  return measured;
}

// The page's columns are scaled to its width (DefineColumns): the room the columns of a strip
// leave goes to those with texts, in proportion, so an empty column keeps no more than its
// heading asks. The first column takes its part only as far as every strip gives it that
// much: it is as wide in every strip.
void spreadSpareRoom(std::vector<ColumnStrip>& strips, const ReportColumnNeeds& measured) {
  const auto hasText = [&](int column) { return measured.Needs[static_cast<std::size_t>(column)].natural > 0; };
  const auto spareOf = [&](const ColumnStrip& strip) {
    return measured.TextWidth - std::accumulate(strip.Widths.begin(), strip.Widths.end(), 0LL);
  };
  const auto withTextOf = [&](const ColumnStrip& strip) {
    long long withText = 0;
    for (std::size_t i = 0; i < strip.Widths.size(); ++i)
      withText += hasText(strip.Columns[i]) ? strip.Widths[i] : 0;
    return withText;
  };
  long long firstMore = -1;
  for (const ColumnStrip& strip : strips) {
    const long long spare = std::max(spareOf(strip), 0LL);
    const long long withText = withTextOf(strip);
    const bool othersTake = withText > (hasText(strip.Columns[0]) ? strip.Widths[0] : 0);
    const long long part = !othersTake ? spare : (hasText(strip.Columns[0]) ? spare * strip.Widths[0] / withText : 0);
    firstMore = firstMore < 0 ? part : std::min(firstMore, part);
  }
  for (ColumnStrip& strip : strips) {
    strip.Widths[0] += static_cast<int>(std::max(firstMore, 0LL));
    const long long spare = spareOf(strip);
    const long long withText = withTextOf(strip) - (hasText(strip.Columns[0]) ? strip.Widths[0] : 0);
    if (spare <= 0 || withText <= 0)
      continue;
    long long given = 0;
    std::size_t last = 0;
    for (std::size_t i = 1; i < strip.Widths.size(); ++i)
      if (hasText(strip.Columns[i])) {
        const long long more = spare * strip.Widths[i] / withText;
        strip.Widths[i] += static_cast<int>(more);
        given += more;
        last = i;
      }
    strip.Widths[last] += static_cast<int>(spare - given);
  }
}

// The strips of the columns measured, each spread over the page's width.
std::vector<ColumnStrip> stripsOfPage(const ReportColumnNeeds& measured) {
  std::vector<ColumnStrip> strips =
      StripColumnsByNeed(measured.Needs, measured.TextWidth, measured.Least, &measured.Rows, measured.LinesPerPage);
  if (!strips.empty())
    spreadSpareRoom(strips, measured);
  return strips;
}

// The text width of the report's page turned on its side.
int turnedTextWidthPx(const TGDIPages& report) {
  const TReportDevice& device = report.Device();
  const Rect margins = report.MarginsPx();
  return static_cast<int>(static_cast<long long>(device.PageHeightPx) * device.DpiX / std::max(device.DpiY, 1)) -
         margins.left - margins.right;
}

// Turns the page, then takes the smaller font, where that keeps words whole or lays the first
// `columnCount` columns out in fewer strips; begins the document again when either changed.
// The needs at the page chosen.
ReportColumnNeeds choosePage(TGDIPages& report, const TCellGrid& grid, int columnCount, ReportPage page,
                             const TCustomPrefs& prefs, const TGridReportRequest& request) {
  ReportColumnNeeds measured = measureColumnNeeds(report, grid, request.ShowHeaders, columnCount);
  const int smaller = std::max(1, static_cast<int>(std::lround(page.FontSize * kSmallerFontScale)));
  const double smallerScale = static_cast<double>(smaller) / page.FontSize;
  const bool portrait = page.Orientation == PrinterOrientation::Portrait;
  const int turned = turnedTextWidthPx(report);
  const TReportDevice& device = report.Device();
  const double turnedLines = linesPerPage(
      report, static_cast<int>(static_cast<long long>(device.PageWidthPx) * device.DpiY / std::max(device.DpiX, 1)));
  std::vector<ColumnPageChoice> choices{{measured.TextWidth, 1.0, measured.LinesPerPage}};
  if (portrait)
    choices.push_back({turned, 1.0, turnedLines});
  choices.push_back({measured.TextWidth, smallerScale, measured.LinesPerPage});
  if (portrait)
    choices.push_back({turned, smallerScale, turnedLines});
  const ColumnPageChoice chosen = choices[ChooseColumnPage(measured.Needs, choices, measured.Least, &measured.Rows)];
  if (chosen.TextWidth == measured.TextWidth && chosen.FontScale == 1.0)
    return measured;
  if (chosen.TextWidth != measured.TextWidth)
    page.Orientation = PrinterOrientation::Landscape;
  if (chosen.FontScale != 1.0)
    page.FontSize = smaller;
  beginReport(report, page, prefs, request);
  return measureColumnNeeds(report, grid, request.ShowHeaders, columnCount);
}

// The rows of one strip of columns, under its headings (repeated at the top of its pages).
void layOutStrip(TGDIPages& report, const TCellGrid& grid, const TCustomPrefs& prefs, const TGridReportRequest& request,
                 const ColumnStrip& strip, const std::function<void(int row)>& rowDone) {
  report.DefineColumns(strip.Widths, rcaLeft);
  std::optional<RepeatedHeadings> headings;
  if (request.ShowHeaders && grid.RowCount() > 0) {
    std::vector<std::string> texts = rowTexts(grid, 0, "", strip.Columns);
    DrawReportHeaderRow(report, texts, prefs);
    headings.emplace(report, std::move(texts), prefs);
  }
  for (int row = request.ShowHeaders ? 1 : 0; row < grid.RowCount(); ++row) {
    grid.PrefetchRow(row + TCellGrid::kPrefetchAhead);
    report.DrawTextAcrossColumns(rowTexts(grid, row, kRowCellSuffix, strip.Columns), clNone);
    rowDone(row);
  }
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

std::vector<ColumnStrip> BeginDirectoryReportInStrips(TGDIPages& report, const std::string& fontName,
                                                      const TCellGrid& grid, int columnCount,
                                                      const TCustomPrefs& prefs, const TGridReportRequest& request) {
  const ReportPage page{fontName, GridReportFontSize(grid.ColCount()), printerOrientation(report)};
  beginReport(report, page, prefs, request);
  if (columnCount <= 0 || grid.ColCount() <= 0)
    return {};
  return stripsOfPage(choosePage(report, grid, std::min(columnCount, grid.ColCount()), page, prefs, request));
}

std::string DirectoryReportTitle(const std::string& caption) { return caption + " Directory"; }

int GridReportFontSize(int columnCount) { return std::max(kLargestFontSize - columnCount, kSmallestFontSize); }

std::vector<ColumnStrip> GridReportColumnStrips(TGDIPages& report, const TCellGrid& grid, bool showHeaders) {
  const ReportColumnNeeds measured = measureColumnNeeds(report, grid, showHeaders, grid.ColCount());
  return stripsOfPage(measured);
}

void LayOutGridReport(TGDIPages& report, const TCellGrid& grid, const TCustomPrefs& prefs,
                      const TGridReportRequest& request, const std::function<void(int)>& progress) {
  const std::vector<ColumnStrip> strips =
      BeginDirectoryReportInStrips(report, "Arial", grid, grid.ColCount(), prefs, request);
  report.SetWordWrapLeftCols(true);
  const auto stripCount = static_cast<long long>(strips.size());
  for (std::size_t s = 0; s < strips.size(); ++s) {
    // Each strip starts on a page of its own.
    if (s > 0)
      report.OpenNewPage();
    const long long done = static_cast<long long>(s) * grid.RowCount();
    layOutStrip(report, grid, prefs, request, strips[s], [&](int row) {
      if (progress)
        progress(static_cast<int>((done + row) * 2 / stripCount));
    });
  }
  report.AdvanceLine();
  report.EndDocument();
}

} // namespace foliant
