#pragma once
// The arithmetic of the report preview: zoom values, page pixels to preview pixels, the
// page arrows and the preview window's width. The preview shows one page at a time on a
// "paint box": the page scaled by the zoom, with a 10-pixel border on every side.

#include "platform/gfx/Geometry.h"

#include <array>
#include <cstdint>
#include <optional>

namespace foliant {

enum TZoomStatus : std::uint8_t { zsPercent = 0, zsPageFit = 1, zsPageWidth = 2 };

namespace preview {
inline constexpr int kZoomPageWidth = -1; // zoom value that asks for the page width
inline constexpr int kZoomPageFit = -2;   // zoom value that asks for the whole page
inline constexpr int kMinZoom = 10;
inline constexpr int kMaxZoom = 200;
inline constexpr int kPageBorder = 10; // paint-box border around the page, each side
} // namespace preview

// Values the zoom setter takes: page fit, page width and 10..200 percent.
bool IsAcceptedZoom(int value);

// Page pixels at `dpi` to preview pixels on a screen of `screenDpi` at `zoom` percent:
// px x screenDpi x zoom div (dpi x 100).
int PageToPreview(int px, int screenDpi, int zoom, int dpi);

// The zoom that makes the page as wide as the client area less the border; at least 10,
// so that a very narrow window cannot ask for a zero or negative zoom.
int PageWidthZoom(int clientWidth, int pageWidth, int dpiX, int screenDpi);
// The zoom that shows the whole page: the smaller of the page-width and page-height zooms,
// at least 10.
int PageFitZoom(Size client, Size page, int dpiX, int dpiY, int screenDpi);

// One zoom step in (to the next multiple of 20 above; from below 200 only) or out (to the
// next multiple of 20 below; from above 20 only); nullopt when there is no step.
std::optional<int> SteppedZoom(int zoom, bool zoomIn);

// A rectangle in page pixels on the paint box of `box` size showing a page of `page` size:
// x x (box width - 20) div page width + 10, likewise y.
Rect PageRectToBox(const Rect& pageRect, Size box, Size page);

// The previous-page and next-page arrows, drawn on the page's top corners: a filled
// triangle and the area that takes its clicks (`page` in paint-box pixels).
struct TPageArrow {
  std::array<Point, 3> Shape;
  Rect Area;
};
TPageArrow PreviousPageArrow(const Rect& page);
TPageArrow NextPageArrow(const Rect& page);

// The preview window's width for its height: as wide as the page's proportions need plus
// 192 pixels for the button column.
int PreviewFormWidth(int height, Size pageMm);

// Where the preview window's buttons go: each button's height and the distance from its
// top to the next button's top, by command tag (TPreviewMenu.h).
struct TPreviewButtonMetrics {
  int Height;
  int Advance;
};
TPreviewButtonMetrics PreviewButtonMetrics(int tag);

} // namespace foliant
