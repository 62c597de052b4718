// Page layout of the grid print engine: base metrics, column widths, fitting to the page,
// column strips and the row loop that finds page breaks.
#include "gridout/print/TGridPrintEngine.h"

#include "gridout/PageColumnWidths.h"
#include "gridout/TCellGrid.h"
#include "gridout/print/TGridPrintEngineTypes.h"
#include "platform/base/TextMeasurer.h"
#include "platform/gfx/TextWrap.h"

#include <algorithm>
#include <cmath>

namespace foliant {
namespace {

// Wide and tall enough for any page; the measuring canvas only needs a resolution.
constexpr DeviceInfo kMeasuringDevice{600, 600, 1 << 20, 1 << 20};

// Below this the fitted text would be unreadable, and fonts would round to no height.
constexpr double kMinFitFactor = 0.05;

// The page setup's fit to the page is kept down to three fifths of the type set up (7 points
// of the list's usual 12; smaller, it is hard to read): a list that needs more is laid out by
// need.
constexpr double kLeastReadableFitFactor = 0.6;

int heightOfGh(Canvas& canvas, const FontSpec& font, int logicalHeight) {
  canvas.setFont(printLogFont(font, logicalHeight));
  return canvas.textHeight("gh");
}

} // namespace

TGridPrintEngine::TGridPrintEngine(const TCellGrid& grid, const TGridPrintEvents& events, const TGridPrintJob& job)
    : m_grid(grid), m_settings(grid.PrintSettings()), m_events(events), m_job(job), m_measure(kMeasuringDevice) {
  m_measure.setMapMode(MM_LOMETRIC);
  m_k = 254.0 / std::max(1, referenceScreenDpi());
  m_headerFontHeight = heightOfGh(m_measure, m_settings.HeaderFont, PointsToPrintHeight(m_settings.HeaderFont.size));
  m_footerFontHeight = heightOfGh(m_measure, m_settings.FooterFont, PointsToPrintHeight(m_settings.FooterFont.size));
  m_lineHeight = heightOfGh(m_measure, m_settings.Font, PointsToPrintHeight(m_settings.Font.size));
  m_gap = m_lineHeight >> 3;
  m_pad = m_measure.textWidth("g") / 2;
  m_spacing = m_settings.UseFixedWidth ? 0 : m_settings.ColumnSpacing + 20;
  m_headerHeight = headerHeight();
  m_footerHeight = footerHeight();
  m_partialRange = m_job.Range.Top > m_grid.FixedRows() ||
                   m_job.Range.Bottom < m_grid.RowCount() - m_grid.FixedFooters() - 1;
}

int TGridPrintEngine::PointsToPrintHeight(int points) const {
  const long long h = std::llround(points * 254.0 / 72.0 * m_scale);
  return -static_cast<int>(std::clamp<long long>(h, 1, kMaxCoordinate));
}

// ---- Layout ---------------------------------------------------------------------------

TGridPrintLayout TGridPrintEngine::Layout(int pagesNeeded, const PageAdded& pageAdded) {
  TGridPrintLayout layout;
  layout.PageWidth = m_job.PageWidth;
  layout.PageBottom = m_job.PageBottom;
  const TGridRect& range = m_job.Range;
  if (range.Right < range.Left || range.Left < 0 || range.Right >= m_grid.ColCount())
    return layout;
  // Measuring the widths wraps nothing yet.
  m_widths.clear();
  m_capped.clear();
  m_widthsSampled = false;
  layout.WidthsSampled = measuresSampleOfRows();
  std::vector<int> words;
  SampledRowTexts rowTexts;
  computeColumnWidths(layout.Widths, laysOutByNeed() ? &words : nullptr, 1.0, &rowTexts);
  if (laysOutByNeed())
    widenToWords(layout.Widths, words);
  const std::vector<int> natural = layout.Widths;
  capColumnWidths(layout, words);
  fitToPage(layout);
  if (laysOutByNeed() && !fitsThePageReadably(layout))
    layOutColumnsByNeed(layout, natural, words, rowTexts);
  else
    layout.Strips = stripsOfWhatFits(layout);
  layout.MoreThanOneStrip = layout.Strips.size() > 1;
  for (int c = range.Left; c <= range.Right; ++c)
    if (m_events.OnPrintSetColumnWidth)
      m_events.OnPrintSetColumnWidth(c, layout.Widths[static_cast<std::size_t>(c)]);
  m_widths = layout.Widths;
  m_capped = layout.Capped;
  m_widthsSampled = layout.WidthsSampled;
  m_fitFactor = layout.FitFactor;
  m_cachedRow = -1;
  m_rowHeights.assign(static_cast<std::size_t>(m_grid.RowCount()), -1);
  m_knownHeights = &m_rowHeights;
  struct KeepHeights {
    TGridPrintEngine& e;
    TGridPrintLayout& layout;
    ~KeepHeights() {
      layout.RowHeights = std::move(e.m_rowHeights);
      e.m_rowHeights.clear();
      e.m_knownHeights = nullptr;
    }
  } keep{*this, layout};

  const auto addPage = [&](TGridPrintPageStart start) {
    layout.Pages.push_back(start);
    if (pageAdded && !pageAdded(layout))
      layout.Complete = false;
    return layout.Complete;
  };
  int pageIndex = 0;
  for (int stripIndex = 0; stripIndex < static_cast<int>(layout.Strips.size()); ++stripIndex) {
    const Strip geometry = stripGeometry(layout, stripIndex);
    int row = range.Top;
    int pageInStrip = 0;
    if (!addPage({stripIndex, row, 0}))
      return layout;
    for (;;) {
      if (layout.PageCount() > pagesNeeded) {
        layout.Complete = false;
        return layout;
      }
      const PageWalk walk = walkPage(layout, geometry, row, pageIndex);
      if (!walk.Broke)
        break;
      ++pageIndex;
      row = walk.NextRow;
      if (!addPage({stripIndex, row, ++pageInStrip}))
        return layout;
      if (row > range.Bottom)
        break;
    }
    ++pageIndex;
  }
  return layout;
}

// Long ranges are measured on a sample of their rows; the heading and footer rows always.
std::vector<int> TGridPrintEngine::rowsToMeasureForWidths() const {
  const TGridRect& range = m_job.Range;
  const bool repeat = m_settings.RepeatFixedRows;
  std::vector<int> rows;
  const auto addRows = [&](int from, int to, int step) {
    for (int r = from; r <= to; r += step)
      rows.push_back(r);
  };
  if (repeat)
    addRows(0, std::min(range.Top, m_grid.FixedRows()) - 1, 1);
  const int top = std::max(range.Top, 0);
  const int bottom = std::min(range.Bottom, m_grid.RowCount() - 1);
  const int step = WidthSampleStep(bottom - top + 1);
  addRows(top, bottom, step);
  if (step > 1) {
    addRows(top, std::min(bottom, m_grid.FixedRows() - 1), 1);
    addRows(std::max(top, m_grid.RowCount() - m_grid.FixedFooters()), bottom, 1);
  }
  if (repeat)
    addRows(std::max(range.Bottom + 1, 0), std::min(m_grid.FixedRows(), m_grid.RowCount() - 1), 1);
  return rows;
}

// Whether the measured column widths come from a sample of the rows.
bool TGridPrintEngine::measuresSampleOfRows() const {
  if (m_settings.NoAutoSize || m_settings.UseFixedWidth)
    return false;
  const int top = std::max(m_job.Range.Top, 0);
  const int bottom = std::min(m_job.Range.Bottom, m_grid.RowCount() - 1);
  return WidthSampleStep(bottom - top + 1) > 1;
}

// The widest text of every column of the range, and with `words` its widest word, measured
// in the fonts at `scale`.
void TGridPrintEngine::computeColumnWidths(std::vector<int>& widths, std::vector<int>* words, double scale,
                                           SampledRowTexts* rowTexts) {
  const TGridRect& range = m_job.Range;
  widths.assign(static_cast<std::size_t>(m_grid.ColCount()), 0);
  if (rowTexts)
    *rowTexts = {static_cast<std::size_t>(range.Right - range.Left + 1), {}, 1.0};
  if (words)
    words->assign(widths.size(), 0);
  if (m_settings.NoAutoSize) {
    for (int c = range.Left; c <= range.Right; ++c)
      if (columnIncluded(c))
        widths[static_cast<std::size_t>(c)] =
            static_cast<int>(std::lround(m_grid.ColWidth(m_grid.RealColIndex(c)) * m_k));
    return;
  }
  struct AtScale {
    double& scale;
    ~AtScale() { scale = 1.0; }
  } atScale{m_scale};
  m_scale = scale;
  std::vector<int> realCols;
  for (int c = range.Left; c <= range.Right; ++c)
    realCols.push_back(columnIncluded(c) ? m_grid.RealColIndex(c) : -1);
  const std::vector<int> rows = rowsToMeasureForWidths();
  if (rowTexts)
    rowTexts->RowsPerSample = static_cast<double>(WidthSampleStep(std::max(range.Bottom - range.Top + 1, 1)));
  for (const int r : rows) {
    m_grid.PrefetchRow(r + TCellGrid::kPrefetchAhead);
    for (int c = range.Left; c <= range.Right; ++c) {
      const int rc = realCols[static_cast<std::size_t>(c - range.Left)];
      if (rc < 0 || m_grid.IsXMerged(rc, r)) {
        if (rowTexts)
          rowTexts->Widths.push_back(0);
        continue;
      }
      const int w = m_settings.UseFixedWidth ? m_settings.FixedWidth : measureCell(rc, r, true).cx;
      if (rowTexts)
        rowTexts->Widths.push_back(w);
      int& slot = widths[static_cast<std::size_t>(c)];
      slot = std::max(slot, w);
      // A text no wider than the widest word so far holds no wider word.
      if (words && w > (*words)[static_cast<std::size_t>(c)])
        (*words)[static_cast<std::size_t>(c)] =
            std::max((*words)[static_cast<std::size_t>(c)], widestWordOfMeasuredLines());
    }
  }
  if (words && measuresSampleOfRows())
    widenWordsToEveryRow(*words, realCols);
}

// Raises the widest word of each column of the range (`realCols` by display column from its
// left, -1 for one left out) to that of every row: a word of a row the sample left out would
// break. Each word is measured only where it may be the widest (WidestWordScan).
void TGridPrintEngine::widenWordsToEveryRow(std::vector<int>& words, std::span<const int> realCols) {
  const TGridRect& range = m_job.Range;
  // One scan per column and font met: the rows of a list share one or two.
  std::vector<std::vector<std::pair<const FontSpec*, WidestWordScan>>> scans(realCols.size());
  const auto scanOf = [&](int column, const FontSpec* font) -> WidestWordScan& {
    auto& ofColumn = scans[static_cast<std::size_t>(column - range.Left)];
    for (auto& [known, scan] : ofColumn)
      if (known == font)
        return scan;
    ofColumn.emplace_back(font, WidestWordScan([this, font](std::string_view piece) {
                            selectCellFont(m_measure, *font);
                            return m_measure.textWidth(piece);
                          }));
    return ofColumn.back().second;
  };
  std::vector<std::string_view> lines;
  for (int r = std::max(range.Top, 0); r <= std::min(range.Bottom, m_grid.RowCount() - 1); ++r) {
    m_grid.PrefetchRow(r + TCellGrid::kPrefetchAhead);
    for (int c = range.Left; c <= range.Right; ++c) {
      const int rc = realCols[static_cast<std::size_t>(c - range.Left)];
      if (rc < 0 || m_grid.IsXMerged(rc, r))
        continue;
      const std::string_view text = cellText(rc, r, m_textScratch);
      if (text.empty())
        continue;
      const TCellAppearance look = m_grid.CellAppearance(rc, r, TAppearanceUse::Print);
      splitCellLines(text, cellLineBreaks(rc, r, cellWordWrap(rc, r, look)), lines);
      WidestWordScan& scan = scanOf(c, look.Font);
      for (const std::string_view line : lines)
        scan.add(shownLine(line));
    }
  }
  for (std::size_t i = 0; i < scans.size(); ++i) {
    int& widest = words[static_cast<std::size_t>(range.Left) + i];
    for (const auto& entry : scans[i])
      widest = std::max(widest, entry.second.widest());
  }
}

// The widest word of the lines measureCell just measured, in the font it measured them in.
int TGridPrintEngine::widestWordOfMeasuredLines() {
  int widest = 0;
  for (const std::string_view line : m_lines)
    widest = std::max(widest, WidestWordWidth(shownLine(line), [this](std::string_view word) {
                        return m_measure.textWidth(word);
                      }));
  return widest;
}

bool TGridPrintEngine::laysOutByNeed() const { return !m_settings.NoAutoSize && !m_settings.UseFixedWidth; }

std::vector<int> TGridPrintEngine::includedColumns() const {
  std::vector<int> columns;
  for (int c = m_job.Range.Left; c <= m_job.Range.Right; ++c)
    if (columnIncluded(c))
      columns.push_back(c);
  return columns;
}

// Display columns of the range with no text in any row, heading included, by display column.
std::vector<bool> TGridPrintEngine::blankColumns() const {
  std::vector<bool> blank(static_cast<std::size_t>(m_grid.ColCount()), false);
  std::string scratch;
  const int bottom = std::min(m_job.Range.Bottom, m_grid.RowCount() - 1);
  for (const int c : includedColumns()) {
    const int rc = m_grid.RealColIndex(c);
    int r = 0;
    while (r <= bottom && cellText(rc, r, scratch).empty())
      ++r;
    blank[static_cast<std::size_t>(c)] = r > bottom;
  }
  return blank;
}

bool TGridPrintEngine::printsColumn(const TGridPrintLayout& layout, int col) const {
  return columnIncluded(col) && !(static_cast<std::size_t>(col) < layout.Blank.size() &&
                                  layout.Blank[static_cast<std::size_t>(col)]);
}

namespace {

// Room a cell keeps around its text: PAD and 2 units at the left, PAD at the right
// (drawCellText, wrapToCappedColumn), and a unit or two for the rounding of text widths
// between measuring and wrapping.
int textRoom(int pad) { return 2 * pad + 4; }

} // namespace

// What each of `columns` asks of a page, in column pitches (width and spacing): its widest
// text on one line, and its widest word with the room the cell keeps around it (never more
// than its widest text asks: a column that width wraps nothing, unless the word is from a row
// the texts' sample left out); `natural` and `words` by display column.
std::vector<ColumnNeed> TGridPrintEngine::columnNeeds(std::span<const int> columns, const std::vector<int>& natural,
                                                      const std::vector<int>& words) const {
  std::vector<ColumnNeed> needs;
  needs.reserve(columns.size());
  for (const int c : columns) {
    const int text = natural[static_cast<std::size_t>(c)] + m_spacing;
    const int word = words[static_cast<std::size_t>(c)];
    needs.push_back({text, word > natural[static_cast<std::size_t>(c)] ? word + textRoom(m_pad)
                                                                       : std::min(word + textRoom(m_pad), text)});
  }
  return needs;
}

// Raises each width measured on a sample of the rows to its column's widest word in every row
// (`words`, by display column) with the room the cell keeps around it: a longer word in a row
// the sample left out would be cut where the page holds it whole.
void TGridPrintEngine::widenToWords(std::vector<int>& widths, const std::vector<int>& words) const {
  for (std::size_t c = 0; c < widths.size() && c < words.size(); ++c)
    if (words[c] > 0)
      widths[c] = std::max(widths[c], words[c] + textRoom(m_pad) - m_spacing);
}

// The sampled rows' texts (by display column from the range's left) of `columns`, in column
// pitches as the needs.
SampledRowTexts TGridPrintEngine::rowTextsOf(const SampledRowTexts& rowTexts, std::span<const int> columns) const {
  SampledRowTexts of{columns.size(), {}, rowTexts.RowsPerSample};
  of.Widths.reserve(rowTexts.RowCount() * columns.size());
  for (std::size_t row = 0; row < rowTexts.RowCount(); ++row)
    for (const int c : columns) {
      const int w = rowTexts.Widths[row * rowTexts.Columns + static_cast<std::size_t>(c - m_job.Range.Left)];
      of.Widths.push_back(w > 0 ? w + m_spacing : 0);
    }
  return of;
}

// Lines of the cells' type a page whose bottom is at `pageBottom` holds between its header and
// footer.
double TGridPrintEngine::linesPerPage(int pageBottom) const {
  const long long body = static_cast<long long>(-pageBottom) - m_headerHeight - m_footerHeight;
  return std::max<double>(1, static_cast<double>(body) / std::max(m_lineHeight + m_gap, 1));
}

// The page setup's fit to the page (fit to one page wide, as the program sets it up) is kept
// where it puts every column on the page side by side in a type still readable: each text
// then keeps its line, as it always did.
bool TGridPrintEngine::fitsThePageReadably(const TGridPrintLayout& layout) const {
  if (m_settings.FitToPage == fpNever || layout.FitFactor < kLeastReadableFitFactor)
    return false;
  const long long room = static_cast<long long>(layout.PageWidth) - m_settings.LeftSize - m_settings.RightSize;
  long long total = 0;
  for (const int c : includedColumns())
    total += layout.Widths[static_cast<std::size_t>(c)] + m_spacing;
  return total <= room;
}

// No column is narrower than a four-digit number in the cells' type.
int TGridPrintEngine::leastColumnWidth(double scale) {
  const FontSpec& font = m_settings.UseDisplayFont ? m_grid.Font() : m_settings.Font;
  m_measure.setFont(printLogFont(font, PointsToPrintHeight(font.size)));
  m_measureFont = nullptr;
  return static_cast<int>(std::ceil(m_measure.textWidth("0000") * scale)) + textRoom(m_pad);
}

// The columns by need, from their widest texts and words (`natural`, `words`, measured in
// the type set up): the page as set up, turned, or in the smaller font, whichever first lays
// them out in the fewest strips; then the strips, the names at the left of each. A list of
// one strip is then fitted to the page by the page setup's rule; a list that needs strips
// even so is not shrunk to one page wide, which would leave its type too small to read.
void TGridPrintEngine::layOutColumnsByNeed(TGridPrintLayout& layout, std::vector<int> natural, std::vector<int> words,
                                           const SampledRowTexts& rowTexts) {
  // Columns without heading or text print nothing: they are left out (unless all are).
  std::vector<int> columns = includedColumns();
  layout.Blank = blankColumns();
  if (std::any_of(columns.begin(), columns.end(), [&](int c) { return !layout.Blank[static_cast<std::size_t>(c)]; }))
    std::erase_if(columns, [&](int c) { return layout.Blank[static_cast<std::size_t>(c)]; });
  else
    layout.Blank.assign(layout.Blank.size(), false);
  layout.Widths.assign(static_cast<std::size_t>(m_grid.ColCount()), 0);
  layout.Capped.assign(layout.Widths.size(), false);
  layout.FitFactor = 1.0;
  if (columns.empty()) {
    layout.Strips.push_back({m_job.Range.Left, m_job.Range.Right});
    return;
  }
  const int margins = m_settings.LeftSize + m_settings.RightSize;
  const int upright = m_job.PageWidth - margins;
  const int turned = m_job.TurnedPageWidth - margins;
  const bool mayTurn = m_job.TurnedPageWidth > 0 && turned > upright;
  const double uprightLines = linesPerPage(m_job.PageBottom);
  const double turnedLines = linesPerPage(m_job.TurnedPageBottom);
  std::vector<ColumnPageChoice> choices{{upright, 1.0, uprightLines}};
  if (mayTurn)
    choices.push_back({turned, 1.0, turnedLines});
  choices.push_back({upright, kSmallerFontScale, uprightLines});
  if (mayTurn)
    choices.push_back({turned, kSmallerFontScale, turnedLines});
  std::vector<ColumnNeed> needs = columnNeeds(columns, natural, words);
  SampledRowTexts texts = rowTextsOf(rowTexts, columns);
  const ColumnPageChoice chosen = choices[ChooseColumnPage(needs, choices, leastColumnWidth(1.0), &texts)];
  // Text widths do not shrink quite in step with the type: measured again in the smaller one.
  if (chosen.FontScale != 1.0) {
    SampledRowTexts smaller;
    computeColumnWidths(natural, &words, chosen.FontScale, &smaller);
    widenToWords(natural, words);
    needs = columnNeeds(columns, natural, words);
    texts = rowTextsOf(smaller, columns);
  }
  layout.FitFactor = chosen.FontScale;
  if (chosen.TextWidth != upright) {
    layout.Turned = true;
    layout.PageWidth = m_job.TurnedPageWidth;
    layout.PageBottom = m_job.TurnedPageBottom;
  }
  // Lines of the smaller type count as lines of the type set up, as they were chosen.
  const std::vector<ColumnStrip> strips = StripColumnsByNeed(needs, chosen.TextWidth, leastColumnWidth(chosen.FontScale),
                                                             &texts, chosen.LinesPerPage);
  for (const ColumnStrip& strip : strips) {
    for (std::size_t i = 0; i < strip.Columns.size(); ++i) {
      const auto c = static_cast<std::size_t>(columns[static_cast<std::size_t>(strip.Columns[i])]);
      layout.Widths[c] = std::max(strip.Widths[i] - m_spacing, 0);
      layout.Capped[c] = layout.Widths[c] < natural[c];
    }
    // A strip runs on to the next one's first column, past the columns left out between.
    const bool first = layout.Strips.empty();
    const int last =
        &strip == &strips.back() ? m_job.Range.Right : columns[static_cast<std::size_t>(strip.Columns.back())];
    layout.Strips.push_back(
        {first ? m_job.Range.Left : layout.Strips.back().Last + 1, last, first ? -1 : columns.front()});
  }
  if (layout.Strips.size() == 1) {
    const double scale = layout.FitFactor;
    fitToPage(layout);
    layout.FitFactor *= scale;
  }
}

// Measured columns (not the fixed width the page setup may ask for) are capped at a share of
// the room between the margins, or at their widest words (`words`, measured when the list is
// laid out by need) where these are wider, up to that room.
void TGridPrintEngine::capColumnWidths(TGridPrintLayout& layout, const std::vector<int>& words) const {
  layout.Capped.assign(layout.Widths.size(), false);
  if (m_settings.UseFixedWidth)
    return;
  const TGridRect& range = m_job.Range;
  const int textWidth = m_job.PageWidth - m_settings.LeftSize - m_settings.RightSize;
  const auto count = static_cast<std::size_t>(range.Right - range.Left + 1);
  const std::span<int> widths(layout.Widths.data() + range.Left, count);
  // A word keeps its line in a cell with the room the cell keeps around its text.
  std::vector<int> wordWidths;
  for (std::size_t i = static_cast<std::size_t>(range.Left); i < words.size() && wordWidths.size() < count; ++i)
    wordWidths.push_back(std::max(words[i] + textRoom(m_pad) - m_spacing, 0));
  const std::vector<bool> capped = CapColumnWidths(widths, textWidth, wordWidths);
  std::copy(capped.begin(), capped.end(), layout.Capped.begin() + range.Left);
}

void TGridPrintEngine::fitToPage(TGridPrintLayout& layout) const {
  layout.FitFactor = 1.0;
  const TFitToPage rule = m_settings.FitToPage;
  if (rule == fpNever)
    return;
  const TGridRect& range = m_job.Range;
  long long total = 0;
  for (int c = range.Left; c <= range.Right; ++c)
    if (columnIncluded(c))
      total += layout.Widths[static_cast<std::size_t>(c)] + m_spacing;
  const long long spacing = static_cast<long long>(range.Right - range.Left + 1) * m_spacing;
  double s = 1.0;
  if (total - spacing != 0)
    s = static_cast<double>(layout.PageWidth - m_settings.RightSize - m_settings.LeftSize - spacing) /
        static_cast<double>(total - spacing);
  if (rule == fpShrink && s > 1)
    s = 1;
  else if (rule == fpGrow && s < 1)
    s = 1;
  else if (rule == fpCustom && s != 1 && m_events.OnFitToPage) {
    bool allow = true;
    m_events.OnFitToPage(s, allow);
    if (!allow)
      s = 1;
  }
  // Margins and spacing wider than the page leave nothing to scale into: print unscaled (in
  // strips) rather than at a zero, negative or absurd size.
  if (!std::isfinite(s) || s <= 0)
    s = 1;
  s = std::max(s, kMinFitFactor);
  layout.FitFactor = s;
  if (s != 1)
    for (int c = range.Left; c <= range.Right; ++c) {
      int& w = layout.Widths[static_cast<std::size_t>(c)];
      w = static_cast<int>(std::clamp(std::trunc(w * s), 0.0, double(kMaxCoordinate)));
    }
}

// Strips of the columns that fit the page side by side, at least two to a strip.
std::vector<TGridPrintStrip> TGridPrintEngine::stripsOfWhatFits(const TGridPrintLayout& layout) const {
  std::vector<TGridPrintStrip> strips;
  for (int first = m_job.Range.Left; first <= m_job.Range.Right; first = strips.back().Last + 1)
    strips.push_back(nextStrip(layout, first));
  return strips;
}

TGridPrintStrip TGridPrintEngine::nextStrip(const TGridPrintLayout& layout, int first) const {
  const TGridRect& range = m_job.Range;
  const auto width = [&](int c) { return layout.Widths[static_cast<std::size_t>(c)] + m_spacing; };
  const long long limit = static_cast<long long>(layout.PageWidth) - m_settings.RightSize;
  long long x = repeatedFixedWidth(layout, first);
  int c = first;
  while (limit >= x && c <= range.Right) {
    x += width(c);
    if (limit >= x)
      ++c;
  }
  if (x > limit)
    --c;
  // A strip holds at least two columns when two are left.
  if (c <= first)
    c = first + 1;
  if (c > range.Right)
    c = range.Right;
  return {first, c};
}

bool TGridPrintEngine::repeatsFixedColumns(int first) const {
  const int fixedCols = m_grid.FixedCols();
  return fixedCols > 0 && m_settings.RepeatFixedCols && (first > m_job.Range.Left || m_job.Range.Left > fixedCols);
}

long long TGridPrintEngine::repeatedFixedWidth(const TGridPrintLayout& layout, int first) const {
  return repeatsFixedColumns(first) ? columnsWidth(layout, 0, m_grid.FixedCols() - 1) : 0;
}

long long TGridPrintEngine::columnsWidth(const TGridPrintLayout& layout, int first, int last) const {
  long long w = 0;
  for (int i = std::max(first, 0); i <= last && i < static_cast<int>(layout.Widths.size()); ++i)
    w += layout.Widths[static_cast<std::size_t>(i)] + m_spacing;
  return w;
}

TGridPrintEngine::Strip TGridPrintEngine::stripGeometry(const TGridPrintLayout& layout, int stripIndex) const {
  const TGridPrintStrip& s = layout.Strips.at(static_cast<std::size_t>(stripIndex));
  Strip g;
  g.First = s.First;
  g.Last = s.Last;
  g.Index = stripIndex;
  if (s.RepeatedColumn >= 0) {
    g.RepeatedFirst = g.RepeatedLast = s.RepeatedColumn;
  } else if (repeatsFixedColumns(s.First)) {
    g.RepeatedFirst = 0;
    g.RepeatedLast = m_grid.FixedCols() - 1;
  }
  const long long repeatedWidth = g.RepeatsColumns() ? columnsWidth(layout, g.RepeatedFirst, g.RepeatedLast) : 0;
  const auto w = [&](int c) { return layout.Widths[static_cast<std::size_t>(c)] + m_spacing; };
  const int origin = m_settings.Centered ? 0 : m_settings.LeftSize;

  g.Positions.assign(static_cast<std::size_t>(m_grid.ColCount()) + 1, 0);
  g.Positions[static_cast<std::size_t>(s.First)] = origin;
  long long width = repeatedWidth;
  for (int i = s.First; i <= s.Last; ++i) {
    const int step = printsColumn(layout, i) ? w(i) : 0;
    width += step;
    g.Positions[static_cast<std::size_t>(i) + 1] = clampCoordinate(g.Positions[static_cast<std::size_t>(i)] + step);
  }
  g.RepeatedPositions.assign(static_cast<std::size_t>(m_grid.ColCount()) + 1, origin);
  for (int i = g.RepeatedFirst; i <= g.RepeatedLast; ++i)
    g.RepeatedPositions[static_cast<std::size_t>(i) + 1] = g.RepeatedPositions[static_cast<std::size_t>(i)] + w(i);

  if (m_settings.Centered && width < layout.PageWidth) {
    const int shift = static_cast<int>((layout.PageWidth - width) / 2);
    for (int i = s.First; i <= s.Last + 1; ++i)
      g.Positions[static_cast<std::size_t>(i)] += shift;
    for (int& p : g.RepeatedPositions)
      p += shift;
  }
  for (int i = s.First; i <= s.Last + 1; ++i)
    g.Positions[static_cast<std::size_t>(i)] =
        clampCoordinate(g.Positions[static_cast<std::size_t>(i)] + repeatedWidth);
  return g;
}

int TGridPrintEngine::headerHeight() const {
  const TPrintSettings& s = m_settings;
  if (!(isTopPosition(s.Time) || isTopPosition(s.Date) || isTopPosition(s.PageNr) || isTopPosition(s.Title)))
    return s.HeaderSize;
  int h = m_gap + m_headerFontHeight + s.HeaderSize;
  if (!s.TitleLines.empty() && isTopPosition(s.Title))
    h += static_cast<int>(s.TitleLines.size() - 1) * m_headerFontHeight;
  return h;
}

int TGridPrintEngine::footerHeight() const {
  const TPrintSettings& s = m_settings;
  if (!(isBottomPosition(s.Time) || isBottomPosition(s.Date) || isBottomPosition(s.PageNr) ||
        isBottomPosition(s.Title)))
    return m_gap + m_footerFontHeight + s.FooterSize;
  int f = (m_gap + m_footerFontHeight) * 2 + s.FooterSize;
  if (!s.TitleLines.empty() && isBottomPosition(s.Title))
    f += static_cast<int>(s.TitleLines.size() - 1) * m_footerFontHeight;
  return f;
}

int TGridPrintEngine::rowSpacing() const { return m_settings.RowSpacing; }

bool TGridPrintEngine::repeatsFixedRows(int row, int pageIndex) const {
  return row > 0 && m_grid.FixedRows() > 0 && m_settings.RepeatFixedRows &&
         (pageIndex > 0 || m_job.Range.Top >= m_grid.FixedRows());
}

// The row loop of one page: rows from `firstRow` until the next one no longer fits above
// the footer, a handler asks for a new page, or the range ends. Draws when a canvas is set.
TGridPrintEngine::PageWalk TGridPrintEngine::walkPage(const TGridPrintLayout& layout, const Strip& strip,
                                                      int firstRow, int pageIndex) {
  const TGridRect& range = m_job.Range;
  const int limit = layout.PageBottom + m_footerHeight;
  PageWalk walk;
  int y = 0;
  int rowsOnPage = 0;
  int r = firstRow;
  while (r <= range.Bottom) {
    if (m_events.OnPrintProgress)
      m_events.OnPrintProgress(m_partialRange ? psPrintPartRow : psPrintRow, r);
    if (rowsOnPage == 0) {
      y = -m_headerHeight - m_settings.TitleSpacing;
      if (m_canvas)
        drawPageDecorations(layout);
      if (repeatsFixedRows(r, pageIndex))
        for (int f = 0; f < m_grid.FixedRows(); ++f)
          y -= drawRowOfStrip(y, f, strip);
    }
    if (rowIncluded(r))
      y -= drawRowOfStrip(y, r, strip);
    ++r;
    const int lookAhead = r < m_grid.RowCount() ? PrintRowHeight(r) : 0;
    ++rowsOnPage;
    bool newPage = false;
    if (m_events.OnPrintNewPage)
      m_events.OnPrintNewPage(r, newPage);
    const bool overflow = static_cast<long long>(y) - lookAhead < limit;
    const bool ends = r > range.Bottom || overflow || newPage;
    if (ends && m_canvas) {
      drawCollectedCellLines();
      if (m_events.OnPrintPageDone)
        m_events.OnPrintPageDone(*m_canvas, r, y, pageIndex + 1, layout.PageWidth, layout.PageBottom);
      if (m_events.OnPrintCancel)
        m_events.OnPrintCancel(pageIndex + 1, walk.Cancelled);
    }
    if ((r <= range.Bottom && overflow) || newPage) {
      walk.Broke = true;
      break;
    }
    if (ends)
      break;
  }
  walk.NextRow = r;
  walk.Y = y;
  walk.RowSteps = rowsOnPage;
  return walk;
}

int TGridPrintEngine::drawRowOfStrip(int y, int row, const Strip& strip) {
  if (strip.RepeatsColumns())
    drawPrintRow(y, strip.RepeatedFirst, strip.RepeatedLast, row, strip, strip.RepeatedPositions);
  return drawPrintRow(y, strip.First, strip.Last, row, strip, strip.Positions);
}

bool TGridPrintEngine::rowIncluded(int row) const {
  if (m_job.SelectionKind == 0)
    return true;
  const TMouseActions& mouse = m_grid.MouseActions();
  const TGridRect sel = m_grid.Selection();
  if (mouse.DisjunctRowSelect)
    return m_grid.RowSelect(row);
  return row >= sel.Top && row <= sel.Bottom;
}

bool TGridPrintEngine::columnIncluded(int col) const {
  if (m_job.SelectionKind == 0)
    return true;
  const TMouseActions& mouse = m_grid.MouseActions();
  if (mouse.DisjunctRowSelect)
    return true;
  if (mouse.DisjunctColSelect)
    return m_grid.ColSelect(m_grid.RealColIndex(col));
  const TGridRect sel = m_grid.Selection();
  return col >= sel.Left && col <= sel.Right;
}

int TGridPrintEngine::PrintRowHeight(int row) {
  if (m_knownHeights && row >= 0 && static_cast<std::size_t>(row) < m_knownHeights->size() &&
      (*m_knownHeights)[static_cast<std::size_t>(row)] >= 0)
    return (*m_knownHeights)[static_cast<std::size_t>(row)];
  if (row == m_cachedRow)
    return m_cachedHeight;
  if (m_settings.NoAutoSizeRow)
    return static_cast<int>(std::lround(m_grid.RowHeight(row) * m_k)) - 4;
  int h = 0;
  if (m_settings.UseFixedHeight) {
    h = m_settings.FixedHeight;
  } else {
    const double saved = m_scale;
    m_scale = m_fitFactor;
    int last = 0;
    for (int c = m_job.Range.Left; c <= m_job.Range.Right; ++c) {
      const int rc = m_grid.RealColIndex(c);
      last = measureCell(rc, row, false).cy;
      if (!m_grid.IsYMerged(rc, row))
        h = std::max(h, last);
    }
    m_scale = saved;
    if (h == 0)
      h = last;
    h += h >> 3;
    if (m_events.OnPrintSetRowHeight)
      m_events.OnPrintSetRowHeight(row, h);
  }
  if (m_knownHeights == &m_rowHeights && row >= 0 && static_cast<std::size_t>(row) < m_rowHeights.size())
    m_rowHeights[static_cast<std::size_t>(row)] = h;
  m_cachedRow = row;
  m_cachedHeight = h;
  return h;
}

} // namespace foliant
