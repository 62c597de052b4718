// Drawing one page of the grid print engine: the page's row loop with its header, footer,
// title, date and page-number texts and the lines around the printed block.
#include "gridout/print/TGridPrintEngine.h"

#include "gridout/TCellGrid.h"
#include "gridout/print/PrintDateTime.h"
#include "gridout/print/TGridPrintEngineTypes.h"

#include <array>
#include <stdexcept>

namespace foliant {
namespace {

// A + " " + B, or whichever is not empty.
std::string JoinWithBlank(const std::string& a, const std::string& b) {
  // An empty side adds no blank: JoinWithBlank("x", "") is "x", and two empty texts give an empty
  // text.
  if (b.empty())
    return a;
  if (a.empty())
    return b;
  return a + " " + b;
}

bool isLeftPosition(TPrintPosition p) { return p == ppTopLeft || p == ppBottomLeft; }

// The six texts of a page, one per position, built item by item.
class PositionTexts {
public:
  // Left positions put a new item in front of what they hold, the others behind it.
  void add(TPrintPosition position, const std::string& item) {
    if (position == ppNone)
      return;
    // The position's enum value is the index into the seven-slot array.
    std::string& text = m_texts[position];
    // A left slot holding "A" becomes "B A" on adding "B"; a right or centre slot becomes "A B".
    text = isLeftPosition(position) ? item + " " + text : text + " " + item;
  }
  void join(TPrintPosition position, const std::string& line) {
    if (position == ppNone)
      return;
    std::string& text = m_texts[position];
    // Unlike add, join leaves out the blank when either side is empty.
    text = isLeftPosition(position) ? JoinWithBlank(line, text) : JoinWithBlank(text, line);
  }
  [[nodiscard]] const std::string& operator[](TPrintPosition position) const { return m_texts[position]; }

private:
  // One text per position value. Slots nobody fills stay empty, and drawPositionText skips them.
  std::array<std::string, 7> m_texts;
};

} // namespace

void TGridPrintEngine::setRunPen(Canvas& canvas) const {
  // The width is 10 for double borders and 2 otherwise, in logical units: tenths of a millimetre
  // once MM_LOMETRIC is set.
  canvas.setPen({static_cast<int>(m_settings.BorderStyle), m_settings.Borders == pbDouble ? 10 : 2, clBlack});
}

// Draws page `page` (counting from 1) of an already counted layout. Returns false when the walk of
// its rows was cancelled. Canvas, layout and row heights are bound only for this call: Binding
// clears them and resets m_scale to 1.0 on return and on a throw.
bool TGridPrintEngine::DrawPage(Canvas& canvas, const TGridPrintLayout& layout, int page, int totalPages) {
  // A page outside 1..PageCount throws before anything is bound, so a layout with no pages rejects
  // every page.
  if (page < 1 || page > layout.PageCount())
    throw std::out_of_range("Page " + std::to_string(page) + " is not among the " +
                            std::to_string(layout.PageCount()) + " pages of the grid print");
  struct Binding {
    TGridPrintEngine& e;
    ~Binding() {
      e.m_canvas = nullptr;
      e.m_layout = nullptr;
      e.m_knownHeights = nullptr;
      e.m_scale = 1.0;
    }
  } binding{*this};
  m_canvas = &canvas;
  m_layout = &layout;
  m_knownHeights = &layout.RowHeights;
  m_page = page;
  m_totalPages = totalPages;
  // On a different layout the widths and fit factor are copied in. m_cachedRow is set to -1 so
  // that nothing cached under the old widths is reused.
  if (m_widths != layout.Widths || m_capped != layout.Capped || m_widthsSampled != layout.WidthsSampled ||
      m_fitFactor != layout.FitFactor) {
    m_widths = layout.Widths;
    m_capped = layout.Capped;
    m_widthsSampled = layout.WidthsSampled;
    m_fitFactor = layout.FitFactor;
    m_cachedRow = -1;
  }
  // Without a fixed time, every call reads the clock anew, so the pages of one run may show
  // different minutes.
  if (!m_fixedTime)
    m_printTime = std::time(nullptr);

  // In MM_LOMETRIC one unit is 0.1 mm and y grows upward. That is why the page bottom and the
  // header offsets are negative.
  canvas.setMapMode(MM_LOMETRIC);
  setRunPen(canvas);
  // The check above keeps page - 1 a valid index into Pages.
  const TGridPrintPageStart& start = layout.Pages[static_cast<std::size_t>(page) - 1];
  const Strip strip = stripGeometry(layout, start.Strip);
  if (m_events.OnPrintPage)
    m_events.OnPrintPage(canvas, page, layout.PageWidth, layout.PageBottom);
  // Cell lines are gathered while the rows are walked and drawn together afterwards, so the list
  // starts empty on every page.
  m_cellLines.clear();
  const PageWalk walk = walkPage(layout, strip, start.Row, page - 1);
  drawCollectedCellLines();
  // The block lines need at least one row step. walk.Y gives their bottom.
  if (walk.RowSteps > 0)
    drawBlockLines(strip, walk.Y);
  return !walk.Cancelled;
}

std::string TGridPrintEngine::PageNumberText(const TGridPrintLayout& layout, int page, int totalPages) const {
  // at() throws std::out_of_range for a page the layout does not hold.
  const TGridPrintPageStart& start = layout.Pages.at(static_cast<std::size_t>(page) - 1);
  std::string text;
  int pageNum = page;
  // With strips, the text is page-in-strip and strip, both counted from 1: the second page of the
  // third strip reads "2-3". Otherwise page 4 of 12, with zero offsets and separator "/", reads
  // "4/12".
  if (layout.MoreThanOneStrip) {
    text = std::to_string(start.PageInStrip + 1) + "-" + std::to_string(start.Strip + 1);
    pageNum = start.PageInStrip + 1;
  } else {
    // Wide sums: the offsets are the user's, and the total may be the largest page count.
    text = std::to_string(static_cast<long long>(page) + m_settings.PageNumberOffset);
    // The total is left out when there is no separator or only one page.
    if (!m_settings.PageNumSep.empty() && totalPages > 1)
      text += m_settings.PageNumSep + std::to_string(static_cast<long long>(totalPages) + m_settings.MaxPagesOffset);
  }
  if (m_events.OnPrintGetPageNum)
    m_events.OnPrintGetPageNum(pageNum, start.Strip + 1, text);
  return text;
}

void TGridPrintEngine::drawPageDecorations(const TGridPrintLayout& layout) {
  Canvas& canvas = *m_canvas;
  const TPrintSettings& s = m_settings;
  PositionTexts texts;
  texts.add(s.Time, FormatPrintDateTime("hh:nn", m_printTime));
  texts.add(s.Date, FormatPrintDateTime(s.DateFormat, m_printTime));
  // Prefix and suffix are joined with blanks even when they are empty.
  if (s.PageNr != ppNone)
    texts.add(s.PageNr, s.PagePrefix + " " + PageNumberText(layout, m_page, m_totalPages) + " " + s.PageSuffix);
  // Title lines count only without a title text. The first joins the title position's text; the
  // rest are drawn one line apart.
  const bool plainTitleLines = s.TitleText.empty() && !s.TitleLines.empty();
  if (!s.TitleText.empty())
    texts.add(s.Title, s.TitleText);
  else if (plainTitleLines)
    texts.join(s.Title, s.TitleLines.front());

  // m_scale takes the layout's fit factor for the texts drawn here and goes back to 1.0 at the
  // end.
  m_scale = m_fitFactor;
  canvas.setBkMode(TRANSPARENT);
  canvas.setTextAlign(TA_TOP | TA_LEFT);
  canvas.setFont(printLogFont(s.HeaderFont, PointsToPrintHeight(s.HeaderFont.size)));
  canvas.setTextColor(s.HeaderFont.color);
  for (const TPrintPosition p : {ppTopLeft, ppTopRight, ppTopCenter})
    drawPositionText(texts[p], p, -s.HeaderSize);
  const int headerLine = canvas.textHeight("gh");
  if (plainTitleLines && isTopPosition(s.Title))
    for (std::size_t i = 1; i < s.TitleLines.size(); ++i)
      drawPositionText(s.TitleLines[i], s.Title, -s.HeaderSize - static_cast<int>(i) * headerLine);

  canvas.setFont(printLogFont(s.FooterFont, PointsToPrintHeight(s.FooterFont.size)));
  canvas.setTextColor(s.FooterFont.color);
  // With PageBottom -2800, font height 40, gap 20 and FooterSize 50, footers sit at -2690, above
  // the page bottom.
  const int footerY = layout.PageBottom + m_footerFontHeight + m_gap + s.FooterSize;
  for (const TPrintPosition p : {ppBottomLeft, ppBottomRight, ppBottomCenter})
    drawPositionText(texts[p], p, footerY);
  const int footerLine = canvas.textHeight("gh");
  if (plainTitleLines && isBottomPosition(s.Title))
    for (std::size_t i = 1; i < s.TitleLines.size(); ++i)
      drawPositionText(s.TitleLines[i], s.Title, footerY - static_cast<int>(i) * footerLine);
  m_scale = 1.0;
}

// A 300-wide text on a 2100-wide page starts at 900 when centred, and at 1780 - RightSize on the
// right.
int TGridPrintEngine::positionX(TPrintPosition position, int textWidth) const {
  const int pageWidth = m_layout->PageWidth;
  switch (position) {
  case ppTopLeft:
  case ppBottomLeft: return m_settings.LeftSize;
  case ppTopRight:
  case ppBottomRight: return pageWidth - textWidth - 20 - m_settings.RightSize;
  default: return (pageWidth - textWidth) / 2;
  }
}

void TGridPrintEngine::drawPositionText(const std::string& text, TPrintPosition position, int y) {
  // Empty texts and ppNone draw nothing.
  if (text.empty() || position == ppNone)
    return;
  m_canvas->textOut({positionX(position, m_canvas->textWidth(text)), y}, text);
}

void TGridPrintEngine::drawBlockLines(const Strip& strip, int y) {
  Canvas& canvas = *m_canvas;
  const TPrintBorders borders = m_settings.Borders;
  // The frame's top lies above the header rows by TitleSpacing. Its bottom lies half a gap below
  // the last row step.
  const int top = -m_headerHeight - m_settings.TitleSpacing;
  const int bottom = y + m_gap / 2;
  // A strip that repeats columns starts its frame at the repeated column; others start at their
  // first column. Right is the position just past Last.
  const int left = strip.RepeatsColumns() ? strip.RepeatedPositions[static_cast<std::size_t>(strip.RepeatedFirst)]
                                          : strip.Positions[static_cast<std::size_t>(strip.First)];
  const int right = strip.Positions[static_cast<std::size_t>(strip.Last) + 1];
  setRunPen(canvas);
  if (borders == pbAround || borders == pbAroundVertical || borders == pbAroundHorizontal) {
    const Point frame[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    canvas.polyline(frame);
  }
  // Double, Horizontal and AroundHorizontal borders get a line under the block.
  if (borders == pbDouble || borders == pbHorizontal || borders == pbAroundHorizontal) {
    canvas.moveTo({left, bottom});
    canvas.lineTo({right, bottom});
  }
  // Vertical lines are drawn here only at the repeated columns' positions, and only for strips
  // that repeat columns.
  if ((borders == pbDouble || borders == pbVertical || borders == pbAroundVertical) && strip.RepeatsColumns())
    for (int c = strip.RepeatedFirst; c <= strip.RepeatedLast; ++c) {
      canvas.moveTo({strip.RepeatedPositions[static_cast<std::size_t>(c)], top});
      canvas.lineTo({strip.RepeatedPositions[static_cast<std::size_t>(c)], bottom});
    }
}

} // namespace foliant
