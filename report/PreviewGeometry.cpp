/*
 * Computes the preview window's numbers from page and screen sizes. Every scaling goes through one
 * 64-bit multiply-divide that truncates, returns 0 for a zero divisor and clamps the result to
 * kMaxCoordinate.
 */
#include "report/PreviewGeometry.h"

#include "report/TPreviewMenu.h"

#include <algorithm>

namespace foliant {
namespace {

// a x b div c in 64 bits, truncating; 0 when c is 0.
int scaled(std::int64_t a, std::int64_t b, std::int64_t c) {
  // The product is formed in 64 bits before dividing, so page pixels times a dpi or a box size
  // cannot overflow int; the clamp keeps the result representable.
  return c == 0 ? 0 : static_cast<int>(std::clamp<std::int64_t>(a * b / c, -kMaxCoordinate, kMaxCoordinate));
}

} // namespace

bool IsAcceptedZoom(int value) {
  return value == preview::kZoomPageFit || value == preview::kZoomPageWidth ||
         (value >= preview::kMinZoom && value <= preview::kMaxZoom);
}

int PageToPreview(int px, int screenDpi, int zoom, int dpi) {
  return scaled(static_cast<std::int64_t>(px) * screenDpi, zoom, static_cast<std::int64_t>(dpi) * 100);
}

int PageWidthZoom(int clientWidth, int pageWidth, int dpiX, int screenDpi) {
  const int border = 2 * preview::kPageBorder;
  // Example: client 800 px wide, page 2480 px at 300 dpi, screen 96: 780 x 300 x 100 div (2480 x
  // 96) = 23400000 div 238080 = 98.
  const int zoom = scaled(static_cast<std::int64_t>(clientWidth - border) * dpiX, 100,
                          static_cast<std::int64_t>(pageWidth) * screenDpi);
  return std::max(zoom, preview::kMinZoom);
}

int PageFitZoom(Size client, Size page, int dpiX, int dpiY, int screenDpi) {
  const int border = 2 * preview::kPageBorder;
  const int byHeight = scaled(static_cast<std::int64_t>(client.cy - border) * dpiY, 100,
                              static_cast<std::int64_t>(page.cy) * screenDpi);
  // Each axis uses its own page resolution, so the smaller of the two zooms makes the page fit
  // both ways.
  return std::max(std::min(PageWidthZoom(client.cx, page.cx, dpiX, screenDpi), byHeight), preview::kMinZoom);
}

std::optional<int> SteppedZoom(int zoom, bool zoomIn) {
  int next = zoom;
  if (zoomIn && zoom < preview::kMaxZoom)
    next = (zoom + 20) / 20 * 20;
  else if (!zoomIn && zoom > 20)
    next = (zoom - 1) / 20 * 20; // the next multiple of 20 below: 30 gives 20, 100 gives 80
  // From the page-fit value -2, zooming in gives 0, which is rejected; zooming out from 20 or less
  // leaves next equal to zoom.
  if (next == zoom || !IsAcceptedZoom(next))
    return std::nullopt;
  return next;
}

Rect PageRectToBox(const Rect& pageRect, Size box, Size page) {
  const int b = preview::kPageBorder;
  // Maps page pixels onto the box interior (box less both borders), then shifts by one border.
  const auto x = [&](int v) { return scaled(v, box.cx - 2 * b, page.cx) + b; };
  const auto y = [&](int v) { return scaled(v, box.cy - 2 * b, page.cy) + b; };
  return {x(pageRect.left), y(pageRect.top), x(pageRect.right), y(pageRect.bottom)};
}

TPageArrow PreviousPageArrow(const Rect& page) {
  const int l = page.left;
  const int t = page.top;
  // The triangle points left from the page's top-left corner, about 10 by 20 pixels; the click
  // area is its bounding rectangle.
  return {{Point{l + 1, t + 11}, Point{l + 10, t + 1}, Point{l + 10, t + 21}}, Rect{l + 1, t + 1, l + 11, t + 21}};
}

TPageArrow NextPageArrow(const Rect& page) {
  const int r = page.right;
  const int t = page.top;
  return {{Point{r - 1, t + 11}, Point{r - 10, t + 1}, Point{r - 10, t + 21}}, Rect{r - 10, t + 1, r, t + 21}};
}

int PreviewFormWidth(int height, Size pageMm) {
  const int pageHeight = pageMm.cy == 0 ? 1 : pageMm.cy;
  // Example: height 600 for an A4 portrait page (210 x 297 mm): 600 x 210 div 297 = 424, plus 192
  // gives 616.
  return scaled(height, pageMm.cx, pageHeight) + 192;
}

TPreviewButtonMetrics PreviewButtonMetrics(int tag) {
  switch (tag) {
  case ptNextPage:
  case ptPreviousPage:
  case ptClose: return {48, 52};
  case ptCopyPageText: return {32, 36};
  case ptPrint: return {60, 64};
  // Unlisted tags get height 32 with a 16-pixel gap below; the paging and close buttons keep a
  // 4-pixel gap.
  default: return {32, 48};
  }
}

} // namespace foliant
