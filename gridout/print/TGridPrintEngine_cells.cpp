// Cell measuring and cell drawing of the grid print engine.
#include "gridout/print/TGridPrintEngine.h"

#include "gridout/CellText.h"
#include "gridout/RtfPlainText.h"
#include "gridout/TCellGrid.h"
#include "gridout/print/TGridPrintEngineTypes.h"
#include "platform/base/ControlChars.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/TextWrap.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace foliant {
namespace {

// The side of a printed check box, in screen pixels.
constexpr int kCheckBoxPixels = 13;

// Any alignment other than right or centre, including values not listed here, gives left-aligned
// text.
std::uint32_t horizontalFlags(TAlignment alignment) {
  switch (alignment) {
  case taRightJustify: return DT_RIGHT;
  case taCenter: return DT_CENTER;
  case taLeftJustify:
  default: return DT_LEFT;
  }
}

} // namespace

// Always asks for the width, so the returned cx is filled even when no OnCustomCellSize handler is
// set.
Size TGridPrintEngine::MeasureCell(int col, int row) { return measureCell(col, row, true); }

// The returned view points either into the grid's text or into `scratch`. It stays valid only
// until `scratch` is next assigned, so a caller passing m_textScratch must finish with it before
// calling again. Formula cells print Cells(col, row) rather than the shown text, markup is
// stripped of its tags, and rich text is reduced to plain text.
std::string_view TGridPrintEngine::cellText(int col, int row, std::string& scratch) const {
  std::string_view text;
  switch (m_grid.CellKind(col, row)) {
  case ckFormula: text = m_grid.Cells(col, row); break;
  case ckMarkup: text = scratch = HTMLStrip(m_grid.ShownText(col, row)); break;
  case ckRichText: text = scratch = RtfToPlainText(m_grid.ShownText(col, row)); break;
  case ckText:
  default: text = m_grid.ShownText(col, row); break;
  }
  // Line breaks follow the cell's line rules; a tab has no place on a printed line.
  if (IsPrintableText(text, ControlChars::KeepLineBreaks))
    return text;
  // A copy is made only when the text holds characters IsPrintableText rejects; the usual case
  // returns the view without copying.
  std::string printable = PrintableText(text, ControlChars::KeepLineBreaks);
  scratch = std::move(printable);
  return scratch;
}

bool TGridPrintEngine::cellWordWrap(int col, int row, const TCellAppearance& look) const {
  // OnGetWordWrap may override the look's setting for each cell; measuring and drawing both ask
  // here, so they wrap alike.
  bool wrap = look.WordWrap;
  if (m_events.OnGetWordWrap)
    m_events.OnGetWordWrap(col, row, wrap);
  return wrap;
}

// The do-while pushes before testing, so empty text still gives one empty line; TakeFirstLine
// consumes `text` as it goes.
void TGridPrintEngine::splitCellLines(std::string_view text, bool lineBreaks, std::vector<std::string_view>& lines) const {
  lines.clear();
  do
    lines.push_back(TakeFirstLine(text, lineBreaks));
  while (!text.empty());
}

// The lines of a cell in a capped column that are wider than the column are broken into
// several, measured in the cell's font at the current print scale; a gap of PAD stays on
// either side. Measuring and drawing wrap alike, on the measuring canvas. A column sized from
// a sample of the rows breaks only the lines wider than the sample's widest (plus a little for
// rounding at a fitted scale), so no text it measured wraps.
void TGridPrintEngine::wrapToCappedColumn(int col, const FontSpec& font, std::vector<std::string_view>& lines) {
  const int display = m_grid.DisplayColIndex(col);
  // The capped flags and widths are indexed by display column, so a column without a display
  // position, or beyond the measured widths, keeps its lines unbroken.
  if (display < 0 || display >= static_cast<int>(m_capped.size()) || display >= static_cast<int>(m_widths.size()))
    return;
  const bool capped = m_capped[static_cast<std::size_t>(display)];
  if (!capped && !m_widthsSampled)
    return;
  const int columnWidth = m_widths[static_cast<std::size_t>(display)];
  // The text starts PAD and 2 units into the cell (drawCellText), which is W + SP wide.
  const int width = columnWidth + m_spacing - 2 * m_pad - 2;
  // An uncapped, sampled column keeps a line up to W + PAD wide before breaking it. With W = 300
  // and PAD = 15, a 310-unit line stays whole, but a 320-unit line is broken to 288.
  const int widestKept = capped ? width : std::max(width, columnWidth + m_pad);
  selectCellFont(m_measure, font);
  m_wrapped.clear();
  std::vector<std::string_view> pieces;
  for (const std::string_view line : lines) {
    const std::string_view shown = shownLine(line);
    // The shown form (scheme dropped) is measured, because that is what gets printed.
    if (m_measure.textWidth(shown) <= widestKept) {
      m_wrapped.push_back(line);
      continue;
    }
    // The wrap width is at least 1, so a column narrower than its padding still gets a positive
    // width.
    WrapTextToWidth(m_measure, shown, std::max(width, 1), &pieces);
    m_wrapped.insert(m_wrapped.end(), pieces.begin(), pieces.end());
  }
  // Swapping leaves the old lines in m_wrapped as scratch for the next call, so its storage is
  // reused.
  lines.swap(m_wrapped);
}

// A line as printed: with links shown but not in full, without its URL scheme.
std::string_view TGridPrintEngine::shownLine(std::string_view line) const {
  const TURLSettings& url = m_grid.URLSettings();
  if (!url.URLShow || url.URLFull)
    return line;
  if (const std::size_t p = line.find("://"); p != std::string_view::npos)
    return line.substr(p + 3);
  if (const std::size_t p = line.find("mailto:"); p != std::string_view::npos)
    return line.substr(p + 7);
  return line;
}

void TGridPrintEngine::selectCellFont(Canvas& canvas, const FontSpec& font) {
  // Only the measuring canvas is cached, keyed by the FontSpec's address and the scale. Another
  // FontSpec object with equal content still rebuilds the font; a drawing canvas always gets
  // setFont.
  if (&canvas == &m_measure) {
    // The same look repeats cell after cell: skip building the font request again.
    if (m_measureFont == &font && m_measureFontScale == m_scale)
      return;
    m_measureFont = &font;
    m_measureFontScale = m_scale;
  }
  // The height comes from PointsToPrintHeight at the current m_scale, which drawPrintRow sets to
  // the fit factor while a row is drawn.
  canvas.setFont(printLogFont(font, PointsToPrintHeight(font.size)));
}

// Whether a cell's line breaks start new lines: in multi-line and wrapped cells, and markup.
bool TGridPrintEngine::cellLineBreaks(int col, int row, bool wordWrap) const {
  // Markup cells always honour line breaks; other cells do so only when multi-line cells are saved
  // or the cell wraps.
  return m_grid.SaveOptions().Multilinecells || wordWrap || m_grid.CellKind(col, row) == ckMarkup;
}

Size TGridPrintEngine::measureCell(int col, int row, bool needWidth) {
  const TCellAppearance look = m_grid.CellAppearance(col, row, TAppearanceUse::Print);
  const bool wordWrap = cellWordWrap(col, row, look);
  std::string_view text = cellText(col, row, m_textScratch);
  selectCellFont(m_measure, *look.Font);
  // OnCustomCellSize receives the whole size, so a handler forces the per-line width measuring
  // that needWidth = false would skip.
  needWidth = needWidth || static_cast<bool>(m_events.OnCustomCellSize);

  int graphicSize = 0;
  // Graphic cells reserve a square of 13 screen pixels. At the default m_k = 254/96 ≈ 2.646, that
  // is 13 × 2.646 ≈ 34.4, rounded to 34 units.
  if (m_settings.PrintGraphics && m_grid.CellType(col, row) != ctNone)
    graphicSize = roundCoordinate(kCheckBoxPixels * m_k);
  // An empty cell is measured as "gh", so it still gets one line's height and that text's width.
  if (text.empty())
    text = "gh";

  Size size;
  // Word wrap with NoAutoSize lets DT_CALCRECT break the text in the column's W. A cell merged
  // across columns, or without a display column, gets 65535. The returned height is negative
  // upward in MM_LOMETRIC, hence std::abs.
  if (wordWrap && m_settings.NoAutoSize) {
    const int display = m_grid.DisplayColIndex(col);
    int boxWidth = 65535;
    if (!m_grid.IsXMerged(col, row) && display >= 0 && display < static_cast<int>(m_widths.size()))
      boxWidth = m_widths[static_cast<std::size_t>(display)];
    Rect box{0, 0, boxWidth, -50};
    const int height = m_measure.drawText(box, text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    size = {box.right, std::abs(height)};
  } else {
    splitCellLines(text, cellLineBreaks(col, row, wordWrap), m_lines);
    wrapToCappedColumn(col, *look.Font, m_lines);
    if (needWidth) {
      int widest = 0;
      for (const std::string_view line : m_lines)
        widest = std::max(widest, m_measure.textWidth(shownLine(line)));
      size.cx = widest + graphicSize;
    }
    // Height is the "gh" height times the lines left after capped-column wrapping; for example, 3
    // lines at 42 gives 126.
    size.cy = m_measure.textHeight("gh") * static_cast<int>(m_lines.size());
  }
  // The graphic's side is the floor for both the height and the width.
  size.cy = std::max(size.cy, graphicSize);
  size.cx = std::max(size.cx, graphicSize);
  if (m_events.OnCustomCellSize)
    m_events.OnCustomCellSize(m_measure, col, row, size);
  return size;
}

TCellBorders TGridPrintEngine::defaultCellBorders() const {
  // Double lines give the same sides as single ones; any setting not listed draws no cell lines.
  switch (m_settings.Borders) {
  case pbSingle:
  case pbDouble: return cbTop | cbLeft | cbRight | cbBottom;
  case pbHorizontal:
  case pbAroundHorizontal: return cbTop | cbBottom;
  case pbVertical:
  case pbAroundVertical: return cbLeft | cbRight;
  default: return 0;
  }
}

int TGridPrintEngine::drawPrintRow(int y, int firstCol, int lastCol, int row, const Strip& strip,
                                   const std::vector<int>& positions) {
  // Pitch is the content height, plus G above and below, plus row spacing. Example: 42 + 2 × 5 +
  // 10 = 62. While laying out (m_canvas null) only this pitch is returned, so layout and drawing
  // step rows alike.
  const int pitch = PrintRowHeight(row) + 2 * m_gap + rowSpacing();
  if (!m_canvas)
    return pitch;
  const double saved = m_scale;
  // Cells are drawn at the fit factor S, so fonts match the fitted widths; the previous scale is
  // restored before returning.
  m_scale = m_fitFactor;
  const int columns = static_cast<int>(m_widths.size());
  for (int c = std::max(firstCol, 0); c <= lastCol && c < columns && c < static_cast<int>(positions.size()); ++c) {
    // While a layout is drawn, printsColumn decides which columns appear; otherwise the range's
    // own inclusion decides.
    if (m_layout ? !printsColumn(*m_layout, c) : !columnIncluded(c))
      continue;
    CellDraw cell;
    cell.Col = c;
    cell.RealCol = m_grid.RealColIndex(c);
    cell.Row = row;
    cell.FirstCol = firstCol;
    cell.Y = y;
    cell.RowPitch = pitch;
    cell.Span = m_grid.CellSpan(cell.RealCol, row);
    long long width = 0;
    // Width sums W + SP over the spanned columns, stopping at the last measured one. Example: span
    // X = 1 over widths 300 and 200 with SP = 20 gives 540.
    for (int i = 0; i <= cell.Span.X && c + i < columns; ++i)
      width += m_widths[static_cast<std::size_t>(c + i)] + m_spacing;
    long long height = static_cast<long long>(pitch) * (cell.Span.Y + 1);
    // With fixed row heights, a cell spanning rows adds up each row's screen height (converted,
    // less 4, plus gaps and spacing) instead of multiplying this row's pitch by the span.
    if (m_settings.NoAutoSizeRow && cell.Span.Y > 0) {
      height = 0;
      for (int r = row; r <= row + cell.Span.Y; ++r)
        height += roundCoordinate(m_grid.RowHeight(r) * m_k) - 4 + 2 * m_gap + rowSpacing();
    }
    const int left = positions[static_cast<std::size_t>(c)];
    cell.Box = {left, y, clampCoordinate(left + width), clampCoordinate(y - height)};
    // Positions holds one more entry than columns, so Last + 1 is the right edge of the strip's
    // last column.
    cell.StripRight = strip.Positions[static_cast<std::size_t>(strip.Last) + 1];
    cell.Borders = defaultCellBorders();
    cell.LinePen = {static_cast<int>(m_settings.BorderStyle), 1, m_settings.BorderColor};
    if (m_events.OnGetCellPrintBorder)
      m_events.OnGetCellPrintBorder(row, cell.RealCol, cell.LinePen, cell.Borders);
    // A covered cell of a merged block draws no content but still hands its lines to
    // drawCellLines, which trims those inside the block.
    if (!m_grid.IsCoveredCell(cell.RealCol, row))
      drawCell(cell);
    drawCellLines(cell);
  }
  m_scale = saved;
  return pitch;
}

void TGridPrintEngine::drawCell(CellDraw& cell) {
  Canvas& canvas = *m_canvas;
  // The background goes first and text over it. OnCustomCellDraw comes last, in device pixels
  // under MM_TEXT, inside save/restore so its changes to the canvas do not reach later cells. The
  // rectangle it gets is one row pitch tall, not the merged span.
  const TCellAppearance look = m_grid.CellAppearance(cell.RealCol, cell.Row, TAppearanceUse::Print);
  drawCellBackground(cell, look.Background);
  selectCellFont(canvas, *look.Font);
  canvas.setTextColor(look.Font->color);
  canvas.setBkMode(TRANSPARENT);
  int textLeft = cell.Box.left;
  if (m_settings.PrintGraphics && m_grid.CellType(cell.RealCol, cell.Row) != ctNone)
    textLeft = drawCheckBox(cell);
  const std::string_view text = cellText(cell.RealCol, cell.Row, m_textScratch);
  drawCellText(cell, text, look, cellWordWrap(cell.RealCol, cell.Row, look), textLeft);

  if (m_events.OnCustomCellDraw) {
    const Rect device = canvas.lpToDp(Rect{cell.Box.left, cell.Y, cell.Box.right, cell.Y - cell.RowPitch});
    canvas.save();
    canvas.setMapMode(MM_TEXT);
    m_events.OnCustomCellDraw(canvas, cell.RealCol, cell.Row, device);
    canvas.restore();
  }
}

void TGridPrintEngine::drawCellBackground(const CellDraw& cell, TColor color) {
  if (color == clNone)
    return;
  // ColorToRGB resolves the colour before the white test, so colours that resolve to white are
  // skipped too.
  const TColor rgb = ColorToRGB(color);
  // White on white paper: leave the page as it is (keeps print files small).
  if (rgb == clWhite)
    return;
  // Where the cell has no left or top line, the fill starts twice the pen width inside that edge.
  const int lineWidth = 2 * cell.LinePen.width;
  Rect r = cell.Box;
  if (!(cell.Borders & cbLeft))
    r.left += lineWidth;
  if (!(cell.Borders & cbTop))
    r.top -= lineWidth;
  m_canvas->setBrush({BS_SOLID, rgb});
  m_canvas->fillRect(r);
}

// A check box at the left of the cell, centred in the row; returns where the text starts.
int TGridPrintEngine::drawCheckBox(const CellDraw& cell) {
  Canvas& canvas = *m_canvas;
  // Example at the default m_k: side = 34 and u = 5. The tick runs from (left+5, top−15) through
  // (left+12, top−25) to (left+25, top−5). A greyed box is filled grey with no tick.
  const int side = roundCoordinate(kCheckBoxPixels * m_k);
  const int left = cell.Box.left + roundCoordinate(m_k);
  // Centred in the row pitch; when the pitch is smaller than the box, the box sits at the row's
  // top.
  const int top = cell.Y - std::max(0, (cell.RowPitch - side) / 2);
  const Rect box{left, top, left + side, top - side};
  const TCheckState state = m_grid.CheckState(cell.RealCol, cell.Row);
  canvas.setPen({PS_SOLID, std::max(1, side / 12), clBlack});
  canvas.setBrush({BS_SOLID, state == csGrayed ? TColor(0xC0C0C0) : clWhite});
  canvas.rectangle(box);
  if (state == csChecked) {
    const int u = side / 6;
    const Point mark[] = {{left + u, top - 3 * u}, {left + 2 * u + u / 2, top - 5 * u}, {left + 5 * u, top - u}};
    canvas.polyline(mark);
  }
  return box.right + roundCoordinate(m_k);
}

void TGridPrintEngine::drawCellText(const CellDraw& cell, std::string_view text, const TCellAppearance& look,
                                    bool wordWrap, int textLeft) {
  Canvas& canvas = *m_canvas;
  const int spacing = rowSpacing();
  int right = cell.Box.right;
  // A cell reaching past the printable width is cut at the strip's right edge.
  if (right > m_layout->PageWidth)
    right = cell.StripRight;

  if (wordWrap && m_settings.NoAutoSize) {
    // The text starts 2 screen pixels in. PAD is added on each side the text is not aligned
    // against, and drawText does the breaking within the box.
    Rect box{textLeft + roundCoordinate(2 * m_k), cell.Box.top, right, cell.Box.bottom};
    if (look.Alignment != taRightJustify)
      box.left += m_pad;
    if (look.Alignment != taLeftJustify)
      box.right -= m_pad;
    canvas.drawText(box, text, horizontalFlags(look.Alignment) | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX);
    return;
  }

  const bool lineBreaks = cellLineBreaks(cell.RealCol, cell.Row, wordWrap);
  splitCellLines(text, lineBreaks, m_lines);
  wrapToCappedColumn(cell.RealCol, *look.Font, m_lines);
  if (m_lines.size() <= 1) {
    // One line: the box is a pitch plus spacing tall, grown by the rows spanned. DT_VCENTER and
    // DT_BOTTOM then place it vertically, since they act together with DT_SINGLELINE.
    Rect box{textLeft, cell.Box.top, right, cell.Box.top - cell.RowPitch - spacing};
    if (cell.Span.Y > 0)
      box.bottom -= cell.Span.Y * (spacing + cell.RowPitch);
    if (look.Alignment != taRightJustify)
      box.left += m_pad;
    if (look.Alignment != taLeftJustify)
      box.right -= m_pad;
    box.top -= m_gap;
    std::uint32_t flags = horizontalFlags(look.Alignment) | DT_SINGLELINE | DT_NOPREFIX | DT_EDITCONTROL;
    if (look.VAlignment == vtaCenter)
      flags |= DT_VCENTER;
    else if (look.VAlignment == vtaBottom)
      flags |= DT_BOTTOM;
    canvas.drawText(box, shownLine(m_lines.empty() ? std::string_view() : m_lines.front()), flags);
    return;
  }

  // Several lines, each placed on its own and clipped to the cell.
  int lineHeight = canvas.textHeight("gh") + spacing;
  // An eighth is added. Example: "gh" 42 plus spacing 10 gives 52, plus 6 is 58, so lines step 48
  // apart.
  lineHeight += lineHeight >> 3;
  const int step = lineHeight - spacing;
  const int block = step * static_cast<int>(m_lines.size());
  int offset = 0;
  // Only unmerged cells align their lines vertically. A block taller than the pitch gives a
  // negative offset, which lifts the first lines above the cell top, where the clip cuts them.
  if (cell.Span.X == 0 && cell.Span.Y == 0) {
    if (look.VAlignment == vtaCenter)
      offset = (cell.RowPitch - block) / 2;
    else if (look.VAlignment == vtaBottom)
      offset = cell.RowPitch - block;
  }
  const Rect clip{cell.Box.left, cell.Box.top, right, cell.Box.bottom};
  canvas.setTextAlign(TA_TOP | TA_LEFT);
  int top = cell.Box.top - offset - m_gap;
  for (const std::string_view raw : m_lines) {
    const std::string_view line = shownLine(raw);
    const int width = canvas.textWidth(line);
    int x = textLeft + m_pad;
    if (look.Alignment == taRightJustify)
      x = right - m_pad - width;
    else if (look.Alignment == taCenter)
      x = textLeft + (right - textLeft - width) / 2;
    // Each line is clipped to the cell and converted to UTF-16, replacing each invalid byte. The
    // 2-unit shift matches the 2 units wrapToCappedColumn subtracts.
    canvas.extTextOut({x + 2, top}, ETO_CLIPPED, &clip, utf8ToUtf16(line, utf8::Replacement::PerByte));
    top -= step;
  }
}

void TGridPrintEngine::drawCellLines(const CellDraw& cell) {
  TCellBorders borders = cell.Borders;
  // Lines inside a merged block are not drawn: the base cell frames the whole block.
  if (const auto base = m_grid.MergeBase(cell.RealCol, cell.Row)) {
    // Inside a merged block, only cells in its first column keep a left line and only cells in its
    // first row keep a top line. A right or bottom line is dropped before the block's last column
    // or row, except on the base cell, whose box already spans the block.
    const TCellSpan span = m_grid.CellSpan(base->Col, base->Row);
    if (cell.RealCol > base->Col)
      borders &= static_cast<TCellBorders>(~cbLeft);
    if (cell.RealCol < base->Col + span.X && !(cell.RealCol == base->Col && cell.Row == base->Row))
      borders &= static_cast<TCellBorders>(~cbRight);
    if (cell.Row > base->Row)
      borders &= static_cast<TCellBorders>(~cbTop);
    if (cell.Row < base->Row + span.Y && !(cell.RealCol == base->Col && cell.Row == base->Row))
      borders &= static_cast<TCellBorders>(~cbBottom);
  }
  if (!borders)
    return;
  // On paper the pen width counts screen pixels converted to 0.1 mm; a preview uses it as given.
  const int width = m_job.Printing ? roundCoordinate(cell.LinePen.width * m_k) : cell.LinePen.width;
  const int left = cell.Box.left;
  const int right = cell.Box.right > m_layout->PageWidth ? cell.StripRight : cell.Box.right;
  const int top = cell.Y;
  int bottom = cell.Box.bottom;
  // A cell whose box reaches into the footer is cut at its row's bottom and gets no bottom line
  // there.
  if (bottom < m_layout->PageBottom + m_footerHeight) {
    bottom = cell.Y - cell.RowPitch;
    borders &= static_cast<TCellBorders>(~cbBottom);
  }
  const Pen pen{static_cast<int>(m_settings.BorderStyle), width, cell.LinePen.color};
  // After the strip's first drawn column, a cell's left line moves one pen width left.
  const int leftX = cell.Col > cell.FirstCol ? left - width : left;
  // With all four lines the top and bottom start at the left line, which lies on the
  // previous cell's right line.
  const int lineLeft = borders == (cbTop | cbLeft | cbRight | cbBottom) ? leftX : left;
  if (borders & cbLeft)
    addCellLine(pen, {leftX, top}, {leftX, bottom});
  if (borders & cbRight)
    addCellLine(pen, {right, top}, {right, bottom});
  if (borders & cbTop)
    addCellLine(pen, {lineLeft, top}, {right, top});
  if (borders & cbBottom)
    addCellLine(pen, {lineLeft, bottom}, {right, bottom});
}

void TGridPrintEngine::addCellLine(const Pen& pen, Point from, Point to) {
  CellLine line;
  line.LinePen = pen;
  // A line whose ends share x counts as vertical, even at zero length. From and To are ordered so
  // joining can compare ranges.
  line.Vertical = from.x == to.x;
  line.At = line.Vertical ? from.x : from.y;
  line.From = line.Vertical ? std::min(from.y, to.y) : std::min(from.x, to.x);
  line.To = line.Vertical ? std::max(from.y, to.y) : std::max(from.x, to.x);
  m_cellLines.push_back(line);
}

// Draws the page's cell lines, those of one pen on one horizontal or vertical that touch or
// overlap joined into one.
void TGridPrintEngine::drawCollectedCellLines() {
  if (m_cellLines.empty())
    return;
  const auto key = [](const CellLine& l) {
    // Sorting by pen, direction, position and start puts lines of one pen on one horizontal or
    // vertical next to each other, in order of their start.
    return std::tie(l.LinePen.style, l.LinePen.width, l.LinePen.color, l.Vertical, l.At, l.From);
  };
  std::sort(m_cellLines.begin(), m_cellLines.end(), [&](const CellLine& a, const CellLine& b) { return key(a) < key(b); });
  Canvas& canvas = *m_canvas;
  const auto draw = [&](const CellLine& l) {
    if (!(canvas.pen() == l.LinePen))
      canvas.setPen(l.LinePen);
    canvas.moveTo(l.Vertical ? Point{l.At, l.From} : Point{l.From, l.At});
    canvas.lineTo(l.Vertical ? Point{l.At, l.To} : Point{l.To, l.At});
  };
  CellLine joined = m_cellLines.front();
  for (std::size_t i = 1; i < m_cellLines.size(); ++i) {
    const CellLine& next = m_cellLines[i];
    if (next.LinePen == joined.LinePen && next.Vertical == joined.Vertical && next.At == joined.At &&
        next.From <= joined.To) {
      joined.To = std::max(joined.To, next.To);
      continue;
    }
    draw(joined);
    joined = next;
  }
  draw(joined);
  // Emptied so the next page collects its own lines.
  m_cellLines.clear();
}

} // namespace foliant
