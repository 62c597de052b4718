// Pages: starting a document, opening pages, headers and footers, the page-number stamp.
#include "report/TGDIPages.h"

#include "report/ReportText.h"
#include "report/TextFlags.h"

namespace foliant {
namespace {

// Marks the drawing of header and footer lines for as long as it lives.
class HeaderFooterScope {
public:
  explicit HeaderFooterScope(bool& flag) : m_flag(flag) { m_flag = true; }
  ~HeaderFooterScope() { m_flag = false; }
  HeaderFooterScope(const HeaderFooterScope&) = delete;
  HeaderFooterScope& operator=(const HeaderFooterScope&) = delete;

private:
  bool& m_flag;
};

} // namespace

void TGDIPages::BeginDocument() {
  ClearDocument();
  ReadPrinterParams();
  m_hangIndentMm = 0;
  m_align = raLeft;
  m_headerDrawn = false;
  ApplyPageMargins({10, 10, 10, 10});
  m_pageCounter = 0;
  OpenNewPage();
}

void TGDIPages::OpenNewPage() {
  if (PageOpen())
    DrawPageFooter();
  SaveCurrentPage();
  ApplyPendingPageSetup();
  m_pages.emplace_back();
  CreatePageCanvas();
  m_pageText.clear();
  ++m_pageCounter;
  m_y = m_margins.top;
  m_headerDrawn = false;
  if (OnNewPage)
    OnNewPage(*this, m_pageCounter);
}

void TGDIPages::SaveCurrentPage() {
  if (m_pages.empty() || !PageOpen())
    return;
  if (m_countingOnly) {
    ++m_sentPages;
    m_pageCanvas.reset();
    m_pages.pop_back();
    m_pageText.clear();
    return;
  }
  TGDIPageContent& page = m_pages.back();
  page.Text = std::move(m_pageText);
  m_pageText.clear();
  page.WidthPx = m_device.PageWidthPx;
  page.HeightPx = m_device.PageHeightPx;
  page.DpiX = m_device.DpiX;
  page.DpiY = m_device.DpiY;
  page.MarginsPx = m_margins;
  page.OffsetPx = {m_device.OffsetXPx, m_device.OffsetYPx};
  if (m_pageSink) {
    SendPage(page);
    return;
  }
  page.PackedMetafile = PackedEmf::pack(FinishPageCanvas());
}

// The page gets its number on its own recorder, after the page's saved state is restored,
// so it is drawn as the stamp of a stored page is; then it leaves the store.
void TGDIPages::SendPage(TGDIPageContent& page) {
  const bool stamp = m_pageTotal > 0 && !m_pageNumber.format.empty();
  const FontSpec font = stamp ? PageNumberFont() : FontSpec{};
  while (m_pageCanvas->saveDepth() > 0)
    m_pageCanvas->restore();
  ++m_sentPages;
  if (stamp)
    DrawPageNumber(*m_pageCanvas, page, font, m_sentPages, m_pageTotal);
  const std::vector<std::uint8_t> metafile = FinishPageCanvas();
  const TGDIPageContent sent = std::move(page);
  m_pages.pop_back();
  m_pageSink(sent, metafile);
  if (OnPageNumbered && stamp)
    OnPageNumbered(*this, m_sentPages, m_pageTotal);
}

void TGDIPages::SetPageSink(PageSink sink, int pageTotal) {
  m_countingOnly = false;
  m_pageSink = std::move(sink);
  m_pageTotal = m_pageSink ? pageTotal : 0;
}

void TGDIPages::CountPagesOnly() {
  SetPageSink({});
  m_countingOnly = true;
}

void TGDIPages::EnsureHeaderDrawn() {
  PageCanvas(); // a header needs an open page
  if (!m_headerDrawn)
    DrawPageHeader();
}

void TGDIPages::DrawPageHeader() {
  m_headerDrawn = true;
  if (m_headerLines.empty())
    return;
  PushLayout();
  if (OnStartPageHeader)
    OnStartPageHeader(*this);
  SetFontColor(clBlack);
  DrawHeaderFooterLines(m_headerLines);
  if (OnEndPageHeader)
    OnEndPageHeader(*this);
  LineHeightPx();
  m_y += m_lineHeight >> 2;
  m_headerHeight = m_y - m_margins.top;
  PopLayout();
}

void TGDIPages::DrawPageFooter() {
  if (m_footerLines.empty())
    return;
  PushLayout();
  m_y = m_device.PageHeightPx - m_margins.bottom - m_footerGap + m_footerOffset;
  if (OnStartPageFooter)
    OnStartPageFooter(*this);
  DrawHeaderFooterLines(m_footerLines);
  if (OnEndPageFooter)
    OnEndPageFooter(*this);
  PopLayout();
}

void TGDIPages::DrawHeaderFooterLines(const std::vector<THeaderFooter>& lines) {
  PushLayout();
  {
    const HeaderFooterScope scope(m_inHeaderFooter);
    for (const THeaderFooter& line : lines) {
      SetLayoutState(line.State);
      DrawTextLine(line.Text, line.State.Flags);
    }
  }
  PopLayout();
}

void TGDIPages::AddHeaderLine(std::string_view text) { m_headerLines.push_back({std::string(text), GetLayoutState()}); }

void TGDIPages::ReserveFooterGap() {
  LineHeightPx();
  m_footerGap = m_footerOffset = m_lineHeight >> 2;
}

void TGDIPages::AddFooterTextAt(std::string_view text, int xMm) {
  if (m_footerLines.empty())
    ReserveFooterGap();
  TSavedState state = GetLayoutState();
  state.Flags |= FooterPositionFlags(xMm);
  m_footerLines.push_back({std::string(text), state});
}

void TGDIPages::AddPageNumberFooterAt(std::string_view format, int xMm) {
  if (!m_pageNumber.format.empty() || format.empty())
    return;
  m_pageNumber.format = std::string(format);
  m_pageNumber.xPx = xMm >= 0 ? MmToPxX(xMm) : -1;
  m_pageNumber.footerGap = m_footerGap;
  m_pageNumber.state = GetLayoutState();
}

void TGDIPages::EndDocument() {
  if (!PageOpen())
    return;
  DrawPageFooter();
  if (static_cast<std::size_t>(m_sentPages) + m_pages.size() > 1 && !m_headerDrawn) {
    m_pageCanvas.reset();
    m_pages.pop_back();
    m_pageText.clear();
  } else {
    SaveCurrentPage();
  }
  if (!m_pages.empty() && !m_pageNumber.format.empty())
    StampPageNumbers();
  if (OnDocumentProduced)
    OnDocumentProduced(*this);
}

// The font of the page-number footer as it was when the footer was defined; the report's
// own layout state is left as it is.
FontSpec TGDIPages::PageNumberFont() {
  PushLayout();
  SetLayoutState(m_pageNumber.state);
  const FontSpec font = m_font;
  PopLayout();
  return font;
}

void TGDIPages::DrawPageNumber(Canvas& canvas, const TGDIPageContent& page, const FontSpec& font, int number,
                               int count) const {
  const std::string text = FormatIntegers(m_pageNumber.format, {number, count});
  canvas.setFont(LogFont::fromFontSpec(font, page.DpiY));
  canvas.setTextColor(font.color);
  int x = m_pageNumber.xPx == -1 ? page.WidthPx - page.MarginsPx.right : m_pageNumber.xPx;
  if (FlagsAlign(m_pageNumber.state.Flags) == raRight)
    x -= canvas.textWidth(text);
  const int y = page.HeightPx - page.MarginsPx.bottom - m_footerGap + m_footerOffset + m_pageNumber.footerGap;
  canvas.textOut({x, y}, text);
}

// Each stored page gets its number as text records spliced in before its end: the page
// itself is never replayed, so it stays exactly as recorded, and its packed body is never
// unpacked (only its header and end change).
void TGDIPages::StampPageNumbers() {
  const FontSpec font = PageNumberFont();
  const int count = PageCount();
  for (int i = 0; i < count; ++i) {
    TGDIPageContent& page = m_pages[static_cast<std::size_t>(i)];
    EmfRecorder stamp(DeviceInfo{page.DpiX, page.DpiY, page.WidthPx, page.HeightPx});
    DrawPageNumber(stamp, page, font, i + 1, count);
    page.PackedMetafile.appendDrawing(stamp.finish());
    if (OnPageNumbered)
      OnPageNumbered(*this, i + 1, count);
  }
}

} // namespace foliant
