// The preview's pages, zoom, scrolling and geometry.
#include "report/TReportPreview.h"

#include "report/ReportText.h"
#include "report/TGDIPages.h"

#include <algorithm>

namespace foliant {

// A screenDpi of zero or less falls back to 96, so every zoom conversion below works with a
// positive screen resolution.
TReportPreview::TReportPreview(TGDIPages& report, int screenDpi)
    : m_report(report), m_screenDpi(screenDpi > 0 ? screenDpi : 96) {
  // The report's previous handler is kept so that the destructor can put it back; each preview
  // restores the handler that was there before it, which is what lets previews of one report nest.
  m_previousShowReference = std::move(m_report.OnShowPageReference);
  // The lambda captures this, so it may run only while the preview lives; the destructor replaces
  // it before the object goes away.
  m_report.OnShowPageReference = [this](TGDIPages&, int page, int y) { ShowPageAt(page, y); };
  // Runs once here so that the page, the line height, the link index and the zoom all start from
  // the report as it is laid out now.
  DocumentChanged();
}

TReportPreview::~TReportPreview() { m_report.OnShowPageReference = std::move(m_previousShowReference); }

void TReportPreview::DocumentChanged() {
  // The generation is part of ImageKey, so bumping it makes a widget drop its cached page image
  // even when the page, zoom and box size stay the same.
  ++m_generation;
  // An empty report gets page 0; page lookups accept only 1..PageCount and otherwise fall back to
  // the report's device page size.
  m_page = PageCount() > 0 ? 1 : 0;
  m_hovered = -1;
  m_dragging = false;
  m_lineHeightPx = std::max(1, m_report.LineHeightPx());
  // Links are indexed before the zoom is reapplied, and the zoom before ClampScroll, because the
  // scroll range depends on the zoomed paint box of the new page.
  IndexLinks();
  ReapplyZoomMode();
  ClampScroll();
  Changed();
  if (OnPreviewPageChanged)
    OnPreviewPageChanged();
}

void TReportPreview::IndexLinks() {
  // One bucket per page; a link whose reference page lies outside 1..PageCount is left out, so it
  // is never framed or hit. With 3 pages, a link to page 5 is dropped.
  m_linksByPage.assign(static_cast<std::size_t>(PageCount()), {});
  const auto& links = m_report.Links();
  for (std::size_t i = 0; i < links.size(); ++i) {
    const int page = links[i].Ref.Page;
    if (page >= 1 && page <= PageCount())
      m_linksByPage[static_cast<std::size_t>(page - 1)].push_back(static_cast<int>(i));
  }
}

void TReportPreview::Changed() {
  if (OnChanged)
    OnChanged();
}

// --- viewport and scrolling

void TReportPreview::SetViewportSize(Size size) {
  // Negative sizes are stored as 0; while either side is 0, SetZoom only records a fit mode, and
  // the next non-empty size computes it.
  m_viewport = {std::max(0, size.cx), std::max(0, size.cy)};
  ReapplyZoomMode();
  ClampScroll();
  Changed();
}

// Only the fit modes depend on the viewport; a percent zoom is left as it is.
void TReportPreview::ReapplyZoomMode() {
  if (m_status == zsPageWidth)
    SetZoom(preview::kZoomPageWidth);
  else if (m_status == zsPageFit)
    SetZoom(preview::kZoomPageFit);
}

Size TReportPreview::ScrollMaximum() const {
  const Size box = PaintBoxSize();
  // The scroll range is the part of the paint box that does not fit: a box 820 wide in a 600-pixel
  // viewport scrolls 0..220, and a box smaller than the viewport gives 0.
  return {std::max(0, box.cx - m_viewport.cx), std::max(0, box.cy - m_viewport.cy)};
}

void TReportPreview::SetScrollPosition(Point position) {
  const Point old = m_scroll;
  m_scroll = position;
  ClampScroll();
  // Listeners hear only of a real move; a request that clamps back to the old position stays
  // quiet.
  if (m_scroll != old)
    Changed();
}

void TReportPreview::ClampScroll() {
  const Size max = ScrollMaximum();
  m_scroll = {std::clamp(m_scroll.x, 0, max.cx), std::clamp(m_scroll.y, 0, max.cy)};
}

int TReportPreview::LineStep() const {
  // The report's line height is in page pixels at the page's DpiY, so it goes through the same
  // conversion as the page itself and scales with the zoom.
  return std::max(1, PageToPreview(m_lineHeightPx, m_screenDpi, m_zoom, PreviewPageMetrics().DpiY));
}

bool TReportPreview::ScrollBy(int dx, int dy) {
  const Point old = m_scroll;
  SetScrollPosition({m_scroll.x + dx, m_scroll.y + dy});
  // False when the scroll was already at its limit; KeyDown uses that to turn the page instead.
  return m_scroll != old;
}

// --- pages

int TReportPreview::PageCount() const { return m_report.PageCount(); }

void TReportPreview::GotoPage(int page) {
  if (PageCount() == 0)
    return;
  page = std::clamp(page, 1, PageCount());
  if (page == m_page)
    return;
  m_page = page;
  m_hovered = -1;
  // The scroll position is clamped to the new page's range, not reset, so a page of the same size
  // shows at the same place.
  ClampScroll();
  Changed();
  if (OnPreviewPageChanged)
    OnPreviewPageChanged();
}

// Another page from the keyboard: from its top going forward, from its bottom going back.
bool TReportPreview::TurnPage(int delta, bool toBottom) {
  const int before = m_page;
  GotoPage(m_page + delta);
  // GotoPage clamps, so on the first or last page nothing changes and the key reports that it did
  // nothing.
  if (m_page == before)
    return false;
  // ScrollMaximum is read after the page change, so it is the new page's range; going back lands
  // at its bottom, so scrolling upwards carries on across pages.
  SetScrollPosition({m_scroll.x, toBottom ? ScrollMaximum().cy : 0});
  return true;
}

void TReportPreview::ShowPageAt(int page, int y) {
  GotoPage(page);
  // GotoPage runs first so that the DpiY and the clamping belong to the target page; y is
  // converted from page pixels to preview pixels at the current zoom.
  SetScrollPosition({m_scroll.x, PageToPreview(y, m_screenDpi, m_zoom, PreviewPageMetrics().DpiY)});
}

std::string TReportPreview::PageLabel() const { return FormatIntegers(kPreviewPageLabel, {m_page, PageCount()}); }

// --- zoom

void TReportPreview::SetZoom(int value) {
  if (!IsAcceptedZoom(value))
    return;
  // Link frames move with the zoom, so the hovered link is forgotten until the next mouse move.
  m_hovered = -1;
  const TZoomStatus status = value == preview::kZoomPageWidth ? zsPageWidth
                             : value == preview::kZoomPageFit ? zsPageFit
                                                              : zsPercent;
  const PageMetrics page = PreviewPageMetrics();
  // Without a viewport or page size a fit zoom cannot be computed; a percent value is still taken
  // so it shows once there is something to draw.
  if (m_viewport.cx <= 0 || m_viewport.cy <= 0 || page.SizePx.cx <= 0 || page.SizePx.cy <= 0) {
    // Nothing to fit yet: keep the mode for when the viewport gets its size.
    m_status = status;
    if (status == zsPercent)
      m_zoom = value;
    return;
  }
  int zoom = value;
  if (status == zsPageWidth)
    zoom = PageWidthZoom(m_viewport.cx, page.SizePx.cx, page.DpiX, m_screenDpi);
  else if (status == zsPageFit)
    zoom = PageFitZoom(m_viewport, page.SizePx, page.DpiX, page.DpiY, m_screenDpi);
  // A fit mode that recomputes to the same zoom raises no events and no repaint.
  if (zoom == m_zoom && status == m_status)
    return;
  m_zoom = zoom;
  m_status = status;
  ClampScroll();
  Changed();
  if (OnZoomChanged)
    OnZoomChanged(m_zoom, m_status);
}

void TReportPreview::SetZoomStatus(TZoomStatus status) {
  switch (status) {
  case zsPageFit: SetZoom(preview::kZoomPageFit); break;
  case zsPageWidth: SetZoom(preview::kZoomPageWidth); break;
  case zsPercent:
  // zsPercent reapplies the current zoom: page width computed as 87 becomes a fixed 87 %, since
  // the status changes even though the zoom does not.
  default: SetZoom(m_zoom); break;
  }
}

void TReportPreview::ZoomStep(bool zoomIn, Point at) {
  // No value means there is no further step in that direction, and nothing changes.
  const std::optional<int> next = SteppedZoom(m_zoom, zoomIn);
  if (!next)
    return;
  // The point's place on the page in percent, kept across the zoom change.
  const Rect page = PageRect();
  const Point origin = PaintBoxOrigin();
  const auto percent = [](int pos, int start, int length) {
    // Computed in long long and clamped to 0..100, so a point beside the page counts as its
    // nearest edge. A page from x 10 to 610 in a box at origin 0 with the point at 160 gives (160
    // - 10) * 100 / 600 = 25.
    return length <= 0 ? 0 : std::clamp(static_cast<int>((static_cast<long long>(pos) - start) * 100 / length), 0, 100);
  };
  const int px = percent(at.x, origin.x + page.left, page.width());
  const int py = percent(at.y, origin.y + page.top, page.height());
  SetZoom(*next);
  const Size max = ScrollMaximum();
  // The percentage is applied to the new scroll range rather than to the page, so the point stays
  // near its place: 25 % of a new range of 400 scrolls x to 100.
  SetScrollPosition({max.cx * px / 100, max.cy * py / 100});
}

// --- geometry

TReportPreview::PageMetrics TReportPreview::PreviewPageMetrics() const {
  if (m_page >= 1 && m_page <= PageCount()) {
    const TGDIPageContent& page = m_report.Page(m_page - 1);
    // Pages with no positive DPI count as 96; without a valid page, the device's size and DPI are
    // taken as they are.
    return {{page.WidthPx, page.HeightPx}, page.DpiX > 0 ? page.DpiX : 96, page.DpiY > 0 ? page.DpiY : 96};
  }
  const TReportDevice& device = m_report.Device();
  return {{device.PageWidthPx, device.PageHeightPx}, device.DpiX, device.DpiY};
}

Size TReportPreview::PaintBoxSize() const {
  const PageMetrics page = PreviewPageMetrics();
  // The border is added on both sides of each axis.
  const int border = 2 * preview::kPageBorder;
  return {std::max(0, PageToPreview(page.SizePx.cx, m_screenDpi, m_zoom, page.DpiX)) + border,
          std::max(0, PageToPreview(page.SizePx.cy, m_screenDpi, m_zoom, page.DpiY)) + border};
}

Point TReportPreview::PaintBoxOrigin() const {
  const Size box = PaintBoxSize();
  // A box smaller than the viewport is centred: viewport 1000 and box 820 give x 90, with no
  // scroll range. A larger box starts at minus the scroll position.
  return {std::max(0, (m_viewport.cx - box.cx) / 2) - m_scroll.x, std::max(0, (m_viewport.cy - box.cy) / 2) - m_scroll.y};
}

Rect TReportPreview::PageRect() const {
  const Size box = PaintBoxSize();
  const int b = preview::kPageBorder;
  return {b, b, box.cx - b, box.cy - b};
}

std::optional<TPageArrow> TReportPreview::PreviousArrow() const {
  return HasPreviousPage() ? std::optional(PreviousPageArrow(PageRect())) : std::nullopt;
}

std::optional<TPageArrow> TReportPreview::NextArrow() const {
  return HasNextPage() ? std::optional(NextPageArrow(PageRect())) : std::nullopt;
}

const std::vector<int>& TReportPreview::PageLinks() const {
  // A static empty vector lets the method return a reference even when there is no page.
  static const std::vector<int> none;
  if (m_page < 1 || static_cast<std::size_t>(m_page) > m_linksByPage.size())
    return none;
  return m_linksByPage[static_cast<std::size_t>(m_page - 1)];
}

Rect TReportPreview::LinkRect(int link) const {
  const auto& links = m_report.Links();
  if (link < 0 || static_cast<std::size_t>(link) >= links.size())
    return {};
  // An index outside Links() gets an empty rect; otherwise the link's rect in page pixels is
  // scaled into the current paint box.
  return PageRectToBox(links[static_cast<std::size_t>(link)].Ref.PageRect, PaintBoxSize(), PreviewPageMetrics().SizePx);
}

Point TReportPreview::ToBox(Point viewport) const {
  const Point origin = PaintBoxOrigin();
  return {viewport.x - origin.x, viewport.y - origin.y};
}

int TReportPreview::LinkAt(Point box) const {
  // The links are tried in index order and the first hit wins; normalized lets a frame with
  // swapped corners still match.
  for (int link : PageLinks())
    if (LinkRect(link).normalized().contains(box))
      return link;
  return -1;
}

} // namespace foliant
