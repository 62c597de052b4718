// Text lines, titles, rules, tab stops and page references.
#include "report/TGDIPages.h"

#include "platform/gfx/GdiComment.h"
#include "report/ReportError.h"
#include "report/ReportText.h"
#include "report/ReportUnits.h"
#include "report/TextFlags.h"

#include <algorithm>

namespace foliant {
namespace {

// A tab stop this close to the right limit is not used: the text after the tab goes on
// the next line.
constexpr int kTabStopRightGap = 5;

// Strips every trailing byte below 33, so spaces, tabs, CR, LF and other control bytes all go. For
// example, "Total \t\r\n" becomes "Total". The unsigned cast keeps bytes of 128 and above, such as
// UTF-8 sequences, out of the test.
void dropTrailingControls(std::string& text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 33)
    text.pop_back();
}

// Counts only ASCII spaces, not tabs; the result is the number of gaps that justification spreads
// extra width over.
int countBlanks(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), ' ')); }

} // namespace

// --- room and limits

bool TGDIPages::HasRoomForLines(int lines) { return LineHeightPx() * lines + m_y < RowsLimitPx(); }

// Header and footer lines are placed at a y of their own, so they skip both header drawing and
// page breaks. For body text the header is drawn first because it moves m_y, and only then is the
// room for one more line checked.
void TGDIPages::EnsureLineRoom() {
  if (m_inHeaderFooter)
    return;
  EnsureHeaderDrawn();
  if (!HasRoomForLines(1))
    StartPageForRows();
}

// The x range between the margins, in page pixels. It throws when the margins meet or cross, so
// callers never get a zero or negative width. For example, a 2480 px page with 118 px margins
// gives {118, 2362}.
std::pair<int, int> TGDIPages::GetTextLimitsPx() const {
  const int left = m_margins.left;
  const int right = m_device.PageWidthPx - m_margins.right;
  if (right <= left)
    throw ReportError("GetTextLimitsPx: wrong margins");
  return {left, right};
}

void TGDIPages::AdvanceLine() {
  EnsureHeaderDrawn();
  m_y += LineHeightPx();
}

// The half step is truncated by the shift: a 51 px line height moves down 25 px.
void TGDIPages::AdvanceHalfLine() {
  EnsureHeaderDrawn();
  m_y += LineHeightPx() >> 1;
}

// Fills text with the longest part that fits the width and moves the remainder into rest.
void TGDIPages::SplitTextAtWidth(std::string& text, std::string& rest, int width) {
  foliant::SplitTextAtWidth(TextCanvas(), text, rest, width);
}

// --- lines

void TGDIPages::WriteText(std::string_view text) {
  EnsureLineRoom();
  // An empty string still produces one blank line.
  if (text.empty()) {
    AdvanceLine();
    return;
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Finds the next CR or LF; when neither is left, npos is clamped to the end so the last piece
    // runs to the end of the text.
    const std::size_t br = std::min(text.find_first_of("\r\n", pos), text.size());
    const std::string_view line = text.substr(pos, br - pos);
    pos = br;
    // A "\r\n" pair ends one line, and so does a lone CR or LF. A trailing break adds no extra
    // empty line, because the loop stops once pos reaches the end.
    if (pos < text.size() && text[pos] == '\r')
      ++pos;
    if (pos < text.size() && text[pos] == '\n')
      ++pos;
    // Header and footer text stays out of the page's plain text.
    if (!m_inHeaderFooter)
      AppendPageText(line);
    DrawTextLine(line, 0);
  }
}

void TGDIPages::DrawTextLine(std::string_view text, std::uint32_t flags, std::string_view bookmarkName, std::string_view linkName) {
  std::string line(text);
  dropTrailingControls(line);
  // The page number is put in only once the line's page is known (see WriteWrappedText):
  // a line that moves to a new page shows that page's number.
  const bool hasPageNumber = line.find(kPageNumberToken) != std::string::npos;
  // Flags are applied before the room check, so the check uses the new font's line height.
  if (flags != 0)
    ApplyTextFlags(flags);
  EnsureLineRoom();
  // The line's top and page are taken before drawing, which may wrap onto later pages. The
  // bookmark and link below therefore point at the line's first row.
  m_lineTop = m_y;
  m_linePage = PageCount();
  const auto [left, right] = GetTextLimitsPx();
  // Rule flags win over any text: the line becomes a horizontal rule followed by one line step.
  if (flags & (tf::DoubleRule | tf::SingleRule)) {
    DrawRule(left, right, (flags & tf::DoubleRule) != 0);
    AdvanceLine();
  } else if (line.empty()) {
    AdvanceLine();
  } else if (flags < 0x10000) {
    if (m_align == raRight || m_align == raCenter)
      WriteAlignedText(std::move(line), hasPageNumber);
    else
      WriteWrappedText(std::move(line), hasPageNumber);
  } else {
    int x = FooterPositionMm(flags);
    // A negative position anchors the text at the right margin.
    if (x < 0)
      x = RightMarginPosMm();
    WriteTextAtX(line, x, hasPageNumber);
  }
  if (!bookmarkName.empty())
    DefineBookmark(bookmarkName, m_lineTop);
  if (!linkName.empty()) {
    // Refreshes m_lineHeight so the link covers one row from the line's top, across the full text
    // width.
    LineHeightPx();
    DefineLinkPx(linkName, {left, m_lineTop, right, m_lineTop + m_lineHeight}, m_linePage);
  }
}

// The hanging indent, when negative, pushes only the first row right. When positive it indents
// every following row, but only when the width exceeds the indent. For example, hang 50 with width
// 2000 gives continuation rows starting at left+50 with width 1950.
void TGDIPages::WriteWrappedText(std::string text, bool replacePageNumber) {
  const int hang = MmToPxX(m_hangIndentMm);
  bool first = true;
  while (true) {
    EnsureLineRoom();
    auto [left, right] = GetTextLimitsPx();
    int width = right - left;
    if (hang != 0) {
      if (first) {
        if (hang < 0) {
          left -= hang;
          width += hang;
        }
      } else if (hang >= 1 && width > hang) {
        left += hang;
        width -= hang;
      }
    }
    std::string rest;
    SplitTextAtWidth(text, rest, width);
    // The token is replaced once, in the row that holds it, with the page counter current after
    // EnsureLineRoom. A row that moved to a new page therefore shows that page's number.
    if (replacePageNumber && ReplacePageNumberToken(text, m_pageCounter))
      replacePageNumber = false;
    // May prepend text that did not fit after a tab to rest, so it continues on the next row.
    DrawJustifiedLine(std::move(text), rest, right, left);
    first = false;
    if (rest.empty())
      break;
    text = std::move(rest);
    AdvanceLine();
  }
  AdvanceLine();
}

// Each tab ends a segment: the part before it is drawn at x, and x jumps to the first tab stop
// beyond that part plus a space. The text after the tab is re-split to the room left. When no
// usable stop exists, the text after the tab goes to the next row instead.
void TGDIPages::DrawJustifiedLine(std::string text, std::string& rest, int right, int left) {
  Canvas& canvas = PageCanvas();
  canvas.setBkMode(TRANSPARENT);
  int x = left;
  int avail = right - left;
  std::string pending;
  for (std::size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t')) {
    std::string after = text.substr(tab + 1);
    // Text after this tab comes before the overflow kept from earlier splits, which keeps the
    // original order.
    pending = pending.empty() ? std::move(after) : after + " " + pending;
    text.resize(tab);
    // The trailing space is measured so that a stop must clear the text by at least a space's
    // width.
    text.push_back(' ');
    const int w = canvas.textWidth(text);
    const int* stop = std::find_if(m_tabStops.begin(), m_tabStops.end(), [&](int s) { return s > x + w; });
    // A stop closer than kTabStopRightGap to the right limit counts as none.
    if (stop == m_tabStops.end() || *stop >= right - kTabStopRightGap) {
      // Drops the measuring space; text now holds only the part before the tab, which is drawn
      // below.
      text.pop_back();
      break;
    }
    canvas.textOut({x, m_y}, text);
    x = *stop;
    avail = right - x;
    text = std::move(pending);
    pending.clear();
    foliant::SplitTextAtWidth(canvas, text, pending, avail);
    // The loop goes on only while the re-split part still holds a tab.
    if (text.find('\t') == std::string::npos)
      break;
  }
  if (!pending.empty())
    rest = rest.empty() ? std::move(pending) : pending + " " + rest;
  const int blanks = countBlanks(text);
  // Only rows followed by more text and holding spaces are justified. The gap between the room and
  // the text width is spread over the blanks; for example, room 1000 and width 940 with 3 blanks
  // spread 60 px. Justification is reset afterwards so later text is unaffected.
  if (m_align == raJustified && !rest.empty() && blanks > 0) {
    canvas.setTextJustification(avail - canvas.textWidth(text), blanks);
    canvas.textOut({x, m_y}, text);
    canvas.setTextJustification(0, 0);
  } else {
    canvas.textOut({x, m_y}, text);
  }
}

void TGDIPages::WriteAlignedText(std::string text, bool replacePageNumber) {
  // Tabs become four spaces because aligned text uses no tab stops.
  for (std::size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t', tab))
    text.replace(tab, 1, "    ");
  while (true) {
    EnsureLineRoom();
    Canvas& canvas = PageCanvas();
    canvas.setBkMode(TRANSPARENT);
    const auto [left, right] = GetTextLimitsPx();
    std::string rest;
    SplitTextAtWidth(text, rest, right - left);
    if (replacePageNumber && ReplacePageNumberToken(text, m_pageCounter))
      replacePageNumber = false;
    const int w = canvas.textWidth(text);
    // For left 100, right 1100 and w 400, right alignment gives x 699 and centring gives x 400.
    const int x = m_align == raRight ? right - w - 1 : left + (right - left - w) / 2;
    canvas.textOut({x, m_y}, text);
    if (rest.empty())
      break;
    text = std::move(rest);
    AdvanceLine();
  }
  AdvanceLine();
}

// Draws a single row with no wrapping and leaves m_y unchanged. xMm is an anchor: right-aligned
// text ends at it, centred text straddles it. An empty text draws nothing.
void TGDIPages::WriteTextAtX(std::string_view text, int xMm, bool replacePageNumber, std::string_view linkName) {
  if (text.empty())
    return;
  EnsureLineRoom();
  std::string line(text);
  if (replacePageNumber)
    ReplacePageNumberToken(line, m_pageCounter);
  Canvas& canvas = PageCanvas();
  canvas.setBkMode(TRANSPARENT);
  const int w = canvas.textWidth(line);
  // The text height gives the link rectangle its bottom.
  const int h = canvas.textMetrics().height;
  int x = MmToPxX(xMm);
  if (m_align == raRight)
    x -= w + 1;
  else if (m_align == raCenter)
    x -= (w >> 1) + 1;
  canvas.textOut({x, m_y}, line);
  if (!m_inHeaderFooter)
    AppendPageText(line);
  if (!linkName.empty())
    DefineLinkPx(linkName, {x, m_y, x + w, m_y + h}, PageCount());
}

// --- titles and rules

std::uint32_t TGDIPages::TitleTextFlags() const {
  // Capped so that a big font cannot spill into the alignment bits.
  return static_cast<std::uint32_t>(ClampFlagsFontSize(m_font.size * 12 / 10)) | tf::Bold;
}

// The title is drawn one step larger (size × 1.2, clamped) and bold. PushLayout and PopLayout
// restore the caller's font and layout afterwards.
void TGDIPages::WriteTitle(std::string_view text, bool drawRule, int outlineLevel, std::string_view bookmarkName,
                           std::string_view linkName) {
  EnsureLineRoom();
  PushLayout();
  if (!m_inHeaderFooter)
    AppendPageText(text);
  DrawTextLine(text, TitleTextFlags(), bookmarkName, linkName);
  // Uses the page and top that DrawTextLine recorded, so an outline entry for a wrapped title
  // points at its first row.
  if (m_useOutlines)
    AddOutlineEntry(text, outlineLevel, m_linePage, m_lineTop);
  if (drawRule) {
    const int lh = LineHeightPx();
    // For a line height of 64, the rule is drawn 30 px up from the advanced y. Then y moves down
    // by 60 (lh·15/16, made even), a net gain of 30 px.
    m_y -= lh * 15 >> 5;
    DrawRule(m_margins.left, m_device.PageWidthPx - m_margins.right, false);
    m_y += (lh * 15 >> 4) & ~1;
  }
  PopLayout();
}

void TGDIPages::WriteSeparatorLine(bool doubleLine) {
  EnsureHeaderDrawn();
  DrawRule(m_margins.left, m_device.PageWidthPx - m_margins.right, doubleLine);
  AdvanceLine();
}

void TGDIPages::DrawRule(int x1, int x2, bool doubleLine) {
  Canvas& canvas = PageCanvas();
  // The pen scales with the font size, with one pixel more for bold. For example, RuleUnitPx 3 at
  // size 16 gives 6 px, or 7 px in bold.
  const int penWidth = MulDiv(m_device.RuleUnitPx, m_font.size, 8) + (m_font.bold() ? 1 : 0);
  Pen pen = canvas.pen();
  pen.width = penWidth;
  canvas.setPen(pen);
  const int half = LineHeightPx() >> 1;
  if (!doubleLine) {
    // A single rule is centred on the middle of the line.
    const int y = half + m_y - (penWidth >> 1);
    canvas.moveTo({x1, y});
    canvas.lineTo({x2, y});
    return;
  }
  // A double rule puts its two strokes 2·penWidth apart around the middle. For example, m_y 100,
  // half 32 and pen 4 draw at 128 and 136.
  const int y = half + m_y - penWidth;
  canvas.moveTo({x1, y});
  canvas.lineTo({x2, y});
  canvas.moveTo({x1, y + 2 * penWidth});
  canvas.lineTo({x2, y + 2 * penWidth});
}

// --- tab stops

void TGDIPages::DefineTabStops(std::span<const int> stopsMm) {
  // The list is cut to kTabStopSlots and trailing zeros are dropped. Zero or one stop fills every
  // slot evenly, every 20 mm or every given value. For example, {30, 60, 0} keeps two stops at 30
  // and 60 mm.
  m_tabStops.fill(0);
  std::size_t count = std::min<std::size_t>(stopsMm.size(), kTabStopSlots);
  while (count > 0 && stopsMm[count - 1] == 0)
    --count;
  if (count <= 1) {
    const int every = count == 0 ? 20 : stopsMm[0];
    for (int i = 0; i < kTabStopSlots; ++i)
      m_tabStops[static_cast<std::size_t>(i)] = MmToPxX(every * (i + 1));
    m_tabCount = kTabStopSlots;
    return;
  }
  // The count grows as each stop passes its check, so after a throw it counts only the stops
  // already stored.
  m_tabCount = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i == 0 && stopsMm[0] <= 0)
      throw ReportError("Tabs stops must be greater than 0.");
    if (i > 0 && stopsMm[i] <= stopsMm[i - 1])
      throw ReportError("Tabs stops must be in ascending order");
    m_tabStops[i] = MmToPxX(stopsMm[i]);
    m_tabCount = static_cast<int>(i + 1);
  }
}

// --- page references

const TGDIPagereference* TGDIPages::FindBookmark(std::string_view name) const {
  const auto it = m_bookmarkIndex.find(std::string(name));
  // The index maps a name to its position in m_bookmarks. The returned pointer lives only until
  // m_bookmarks grows.
  return it == m_bookmarkIndex.end() ? nullptr : &m_bookmarks[it->second].Ref;
}

void TGDIPages::AddPageReference(std::vector<TNamedPageReference>& list, std::string_view name, int page, const Rect& rect) {
  list.push_back({std::string(name), {page, rect}});
}

bool TGDIPages::DefineBookmark(std::string_view name, int y) {
  // A duplicate name is refused, and the first definition stays.
  if (FindBookmark(name))
    return false;
  // A y of 0 means the current position after the room check.
  if (y == 0) {
    EnsureLineRoom();
    y = m_y;
  }
  Canvas& canvas = PageCanvas();
  // The vector's size before the push becomes the new entry's index.
  m_bookmarkIndex.emplace(std::string(name), m_bookmarks.size());
  AddPageReference(m_bookmarks, name, PageCount(), {0, y, 0, 0});
  canvas.moveTo({0, y});
  // The bookmark is also written into the page's metafile as a comment at x 0.
  EmitBookmarkGdiComment(canvas, name);
  return true;
}

void TGDIPages::AddOutlineEntry(std::string_view title, int level, int pageNumber, int y) {
  if (y == 0) {
    EnsureLineRoom();
    y = m_y;
  }
  Canvas& canvas = PageCanvas();
  // The level is kept in the rect's bottom, where the preview menu reads it back. A page number of
  // 0 means the current page.
  AddPageReference(m_outlines, title, pageNumber == 0 ? PageCount() : pageNumber, {0, y, 0, level});
  canvas.moveTo({0, y});
  EmitOutlineGdiComment(canvas, title, level);
}

void TGDIPages::DefineLink(std::string_view name, const Rect& rectMm, int pageNumber) {
  // Each side is converted on its own axis: left and right with X, top and bottom with Y.
  DefineLinkPx(name, {MmToPxX(rectMm.left), MmToPxY(rectMm.top), MmToPxX(rectMm.right), MmToPxY(rectMm.bottom)}, pageNumber);
}

void TGDIPages::DefineLinkPx(std::string_view name, const Rect& rectPx, int pageNumber) {
  Canvas& canvas = PageCanvas();
  AddPageReference(m_links, name, pageNumber == 0 ? PageCount() : pageNumber, rectPx);
  EmitLinkGdiComment(canvas, rectPx, name);
}

bool TGDIPages::JumpToBookmark(std::string_view name) {
  const TGDIPagereference* ref = FindBookmark(name);
  if (!ref)
    return false;
  // A found bookmark returns true even when no handler is set. The handler gets its page and its
  // top in pixels.
  if (OnShowPageReference)
    OnShowPageReference(*this, ref->Page, ref->PageRect.top);
  return true;
}

} // namespace foliant
