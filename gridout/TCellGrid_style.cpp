/*
 * Works out how each grid cell looks and sizes columns and rows to fit their text. CellAppearance
 * starts from the grid's own fonts and colours (for print or display, fixed or not, banded or
 * plain), then lays the column style and then the cell's style over them. The autosize methods
 * measure each cell's shown text in the font that appearance gives, line by line, at the reference
 * screen DPI. measureCells covers every row and column in one pass and returns sizes, which
 * SetCellSizes applies only when their counts match the grid's. Line heights are cached per font
 * object, and column widths per text in TColumnWidthMemo.
 */
#include "gridout/TCellGrid.h"

#include "gridout/CellText.h"
#include "platform/base/TextMeasurer.h"
#include "platform/base/WordWidths.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace foliant {
namespace {

// Copies only the fields the style sets, so a later style overrides an earlier one field by field
// and unset fields keep what was there. The font is taken as a pointer into the style's own
// optional, so the appearance refers to the style object it came from.
void layStyle(TCellAppearance& a, const TCellStyle& style) {
  if (style.Font)
    a.Font = &*style.Font;
  if (style.Background)
    a.Background = *style.Background;
  if (style.Alignment)
    a.Alignment = *style.Alignment;
  if (style.VAlignment)
    a.VAlignment = *style.VAlignment;
  if (style.WordWrap)
    a.WordWrap = *style.WordWrap;
}

// Calls `line` with each line of a cell text: all of them with line breaks honoured, else
// only the first.
template <class F>
void forEachLine(std::string_view text, bool multiline, F&& line) {
  // A do-while, so even an empty text yields one empty line: lineCount("") is 1, and an empty cell
  // still takes one line height.
  do
    line(TakeFirstLine(text, multiline));
  while (!text.empty());
}

int lineCount(std::string_view text, bool multiline) {
  int lines = 0;
  forEachLine(text, multiline, [&lines](std::string_view) { ++lines; });
  return lines;
}

// The widths of the texts one column repeats (the folders, types and dates of a file list):
// each is measured once. A column whose texts hardly repeat (names) stops remembering after
// a sample, so it costs little more than measuring every cell; a column that repeats keeps
// at most kMostTexts texts, so a million distinct dates neither grow nor rehash the table.
// Only cells in the column's first font are remembered; the texts are views into the grid,
// which stays unchanged while its columns are sized.
class TColumnWidthMemo {
public:
  template <class Measure>
  int width(std::string_view text, const FontSpec* font, Measure&& measure) {
    // The first font seen becomes the column's font, and cells in any other font are always
    // measured afresh.
    if (m_font == nullptr)
      m_font = font;
    // Once only: an emptied table keeps its buckets, and emptying it again for every further
    // cell cleared them all each time, which cost more than measuring the cell.
    if (m_remembering && m_asked == kSample && m_found * 2 < m_asked) {
      // m_asked counts only lookups made while remembering in the first font, so this check runs
      // once, when the count reaches kSample: 4096 asked with 2000 found (4000 < 4096) stops
      // remembering for good, while 2048 found keeps it.
      m_remembering = false;
      // Assigning an empty map drops the table and its buckets.
      m_widths = {};
    }
    if (!m_remembering || font != m_font)
      return measure();
    // Reserving on the first lookup means the table never rehashes before it holds kMostTexts
    // entries.
    if (m_asked++ == 0)
      m_widths.reserve(kMostTexts);
    if (const auto known = m_widths.find(text); known != m_widths.end()) {
      ++m_found;
      return known->second;
    }
    const int width = measure();
    // Past kMostTexts, new texts are still measured but not stored. The keys are views into the
    // grid's texts, not copies.
    if (m_widths.size() < kMostTexts)
      m_widths.emplace(text, width);
    return width;
  }

private:
  static constexpr int kSample = 4096;
  static constexpr std::size_t kMostTexts = 4096;
  std::unordered_map<std::string_view, int> m_widths;
  const FontSpec* m_font = nullptr;
  int m_asked = 0;
  int m_found = 0;
  bool m_remembering = true;
};

} // namespace

// With bands, primary and secondary become the band colours and m_color is untouched. Without
// them, primary becomes the plain colour and the band colours are kept.
void TCellGrid::SetBackground(bool bands, TColor primary, TColor secondary) {
  m_bands.Active = bands;
  if (bands) {
    m_bands.PrimaryColor = primary;
    m_bands.SecondaryColor = secondary;
  } else {
    m_color = primary;
  }
}

void TCellGrid::SetColumnStyle(int realCol, const TCellStyle& style) {
  // Checked against all m_allColCount columns. The style table grows lazily, and the
  // default-constructed entries that resize fills in stand for columns with no style.
  if (realCol < 0 || realCol >= m_allColCount)
    throw std::out_of_range("Column " + std::to_string(realCol) + " is outside the grid of " +
                            std::to_string(m_allColCount) + " columns");
  if (m_columnStyles.size() <= static_cast<std::size_t>(realCol))
    m_columnStyles.resize(static_cast<std::size_t>(realCol) + 1);
  m_columnStyles[static_cast<std::size_t>(realCol)] = style;
}

void TCellGrid::SetCellStyle(int col, int row, const TCellStyle& style) { writableExtras(col, row).Style = style; }

const TCellStyle* TCellGrid::CellStyle(int col, int row) const {
  const TCellExtras* e = extrasAt(col, row);
  return (e && e->Style) ? &*e->Style : nullptr;
}

void TCellGrid::ClearCellStyle(int col, int row) {
  if (TGridRow* r = rowAt(row); r && r->extras(col)) {
    r->extras(col)->Style.reset();
    // Once the style is gone, dropEmptyExtras is given the cell, so a record with nothing else in
    // it can go.
    dropEmptyExtras(col, row);
  }
}

TCellAppearance TCellGrid::CellAppearance(int col, int row, TAppearanceUse use) const {
  TCellAppearance a;
  a.Fixed = IsFixedCell(col, row);
  const bool printing = use == TAppearanceUse::Print;
  // Printing uses the print settings' fonts unless UseDisplayFont asks for the display fonts.
  if (printing && !m_printSettings.UseDisplayFont)
    a.Font = a.Fixed ? &m_printSettings.FixedFont : &m_printSettings.Font;
  else
    a.Font = a.Fixed ? &m_fixedFont : &m_font;
  // Fixed cells always take the fixed colour. Bands count from the first non-fixed row: with one
  // fixed row, row 1 is primary and row 2 secondary. On print, bands show only when m_bands.Print
  // is set.
  if (a.Fixed)
    a.Background = m_fixedColor;
  else if (m_bands.Active && (!printing || m_bands.Print))
    a.Background = ((row - m_fixedRows) % 2 == 0) ? m_bands.PrimaryColor : m_bands.SecondaryColor;
  else
    a.Background = m_color;
  a.WordWrap = m_wordWrap;
  // Fixed cells ignore the column style. The cell's own style comes last, so its fields win over
  // both.
  if (!a.Fixed)
    if (const TCellStyle* style = ColumnStyle(col))
      layStyle(a, *style);
  if (const TCellExtras* e = extrasAt(col, row); e && e->Style)
    layStyle(a, *e->Style);
  return a;
}

// ---- Autosize ---------------------------------------------------------------------------

int TCellGrid::CellTextWidth(int col, int row) const {
  const std::string_view text = ShownText(col, row);
  // An empty text is 0 without asking the measurer.
  return text.empty() ? 0 : textWidth(text, *CellAppearance(col, row).Font);
}

// Returns the widest line. When neither Multilinecells nor word wrap is set, forEachLine gives
// only the first line, so only that line is measured.
int TCellGrid::textWidth(std::string_view text, const FontSpec& font) const {
  const TextMeasurer& measurer = Measurer();
  const int dpi = referenceScreenDpi();
  int widest = 0;
  forEachLine(text, m_saveOptions.Multilinecells || m_wordWrap,
              [&](std::string_view line) { widest = std::max(widest, measurer.textExtent(font, line, dpi).width); });
  return widest;
}

int TCellGrid::CellWidestWordWidth(int col, int row) const {
  const std::string_view text = ShownText(col, row);
  // Without a blank the whole text is one word, so its width is simply the widest line.
  if (text.find(' ') == std::string_view::npos)
    return text.empty() ? 0 : textWidth(text, *CellAppearance(col, row).Font);
  const FontSpec& font = *CellAppearance(col, row).Font;
  const TextMeasurer& measurer = Measurer();
  const int dpi = referenceScreenDpi();
  int widest = 0;
  forEachLine(text, m_saveOptions.Multilinecells || m_wordWrap, [&](std::string_view line) {
    // Splits on single blanks, and end > start skips the empty pieces between repeated blanks: "ab
    // c" measures "ab" and "c".
    for (std::size_t start = 0; start < line.size();) {
      const std::size_t end = std::min(line.find(' ', start), line.size());
      if (end > start)
        widest = std::max(widest, measurer.textExtent(font, line.substr(start, end - start), dpi).width);
      start = end + 1;
    }
  });
  return widest;
}

int TCellGrid::ColumnWidestWordWidth(int col, int fromRow, int endRow) const {
  const TextMeasurer& measurer = Measurer();
  const int dpi = referenceScreenDpi();
  const bool multiline = m_saveOptions.Multilinecells || m_wordWrap;
  // One scan per font met: the rows of a list share one or two.
  std::vector<std::pair<const FontSpec*, WidestWordScan>> scans;
  // Rows form the half-open range [fromRow, endRow), clamped to the grid.
  for (int row = std::max(fromRow, 0); row < std::min(endRow, RowCount()); ++row) {
    const std::string_view text = ShownText(col, row);
    if (text.empty())
      continue;
    const FontSpec* font = CellAppearance(col, row).Font;
    // Scans are matched by font pointer, and a linear search suffices for the few fonts met. The
    // result is the largest widest() over all scans.
    auto scan = std::find_if(scans.begin(), scans.end(), [font](const auto& entry) { return entry.first == font; });
    if (scan == scans.end())
      scan = scans.insert(scans.end(), {font, WidestWordScan([&measurer, font, dpi](std::string_view piece) {
                                          return measurer.textExtent(*font, piece, dpi).width;
                                        }, WidestWordScan::WordEnd::Bare)});
    forEachLine(text, multiline, [&scan](std::string_view line) { scan->second.add(line); });
  }
  int widest = 0;
  for (const auto& entry : scans)
    widest = std::max(widest, entry.second.widest());
  return widest;
}

int TCellGrid::lineHeight(const FontSpec* font, TLineHeightCache& cache) const {
  // Line heights are asked once per distinct font object.
  auto known = std::find_if(cache.begin(), cache.end(), [font](const auto& entry) { return entry.first == font; });
  if (known == cache.end())
    known = cache.insert(cache.end(), {font, Measurer().lineHeight(*font, referenceScreenDpi())});
  return known->second;
}

int TCellGrid::rowTextHeight(int row, TLineHeightCache& cache) const {
  const bool multiline = m_saveOptions.Multilinecells || m_wordWrap;
  int tallest = 0;
  for (int col = 0; col < m_allColCount; ++col) {
    const int lines = lineCount(ShownText(col, row), multiline);
    // Every column counts, empty cells included (one line each).
    tallest = std::max(tallest, lines * lineHeight(CellAppearance(col, row).Font, cache));
  }
  return tallest;
}

// Only widths are measured, so RowHeights stays empty and SetCellSizes keeps the current heights.
void TCellGrid::AutoSizeColumns(int padding) { SetCellSizes(measureCells(true, false, padding, {})); }

void TCellGrid::AutoSizeRows(int padding) { SetCellSizes(measureCells(false, true, padding, {})); }

void TCellGrid::AutoSizeCells(int padding) { SetCellSizes(MeasureCells(padding)); }

// rowDone, when set, is called after each row is measured.
TCellGrid::TCellSizes TCellGrid::MeasureCells(int padding, const std::function<void(int row)>& rowDone) const {
  return measureCells(true, true, padding, rowDone);
}

void TCellGrid::SetCellSizes(TCellSizes sizes) {
  // An empty vector means "leave as is". Both checks run before any assignment, so a mismatch
  // throws with the grid unchanged.
  if (!sizes.ColWidths.empty() && sizes.ColWidths.size() != m_colWidths.size())
    throw std::invalid_argument("Column widths measured for another grid");
  if (!sizes.RowHeights.empty() && sizes.RowHeights.size() != m_rows.size())
    throw std::invalid_argument("Row heights measured for another grid");
  if (!sizes.ColWidths.empty())
    m_colWidths = std::move(sizes.ColWidths);
  if (!sizes.RowHeights.empty())
    m_rowHeights = std::move(sizes.RowHeights);
}

TCellGrid::TCellSizes TCellGrid::measureCells(bool columns, bool rows, int padding,
                                              const std::function<void(int row)>& rowDone) const {
  const bool multiline = m_saveOptions.Multilinecells || m_wordWrap;
  std::vector<int> widest(static_cast<std::size_t>(m_allColCount), 0);
  // Memos exist only when measuring columns.
  std::vector<TColumnWidthMemo> memos(columns ? static_cast<std::size_t>(m_allColCount) : 0);
  TLineHeightCache heights;
  TCellSizes sizes;
  if (rows)
    sizes.RowHeights.resize(static_cast<std::size_t>(RowCount()));
  for (int row = 0; row < RowCount(); ++row) {
    int tallest = 0;
    for (int col = 0; col < m_allColCount; ++col) {
      const std::string_view text = ShownText(col, row);
      const FontSpec* font = CellAppearance(col, row).Font;
      if (rows)
        tallest = std::max(tallest, lineCount(text, multiline) * lineHeight(font, heights));
      if (!columns || text.empty())
        continue;
      // Captures text and font by reference and is called only within this iteration.
      const auto measure = [&] { return textWidth(text, *font); };
      const auto c = static_cast<std::size_t>(col);
      // The header rows' font is not the column's: they are measured as they are.
      widest[c] = std::max(widest[c], row < m_fixedRows ? measure() : memos[c].width(text, font, measure));
    }
    if (rows)
      sizes.RowHeights[static_cast<std::size_t>(row)] = tallest + padding;
    if (rowDone)
      rowDone(row);
  }
  // Padding is added to every column, so a column with no text ends up exactly padding wide.
  if (columns)
    for (const int width : widest)
      sizes.ColWidths.push_back(width + padding);
  return sizes;
}

// Measures every row, fixed rows included, cell by cell without a memo.
void TCellGrid::AutoSizeColumn(int realCol, int padding) {
  if (realCol < 0 || realCol >= m_allColCount)
    throw std::out_of_range("Column " + std::to_string(realCol) + " is outside the grid");
  int widest = 0;
  for (int row = 0; row < RowCount(); ++row)
    widest = std::max(widest, CellTextWidth(realCol, row));
  m_colWidths[static_cast<std::size_t>(realCol)] = widest + padding;
}

void TCellGrid::AutoSizeRow(int row, int padding) {
  if (row < 0 || row >= RowCount())
    throw std::out_of_range("Row " + std::to_string(row) + " is outside the grid");
  TLineHeightCache cache;
  // A fresh cache serves only this row.
  ownRowHeights()[static_cast<std::size_t>(row)] = rowTextHeight(row, cache) + padding;
}

} // namespace foliant
