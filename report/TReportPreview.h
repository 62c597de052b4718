#pragma once
// The preview of a finished report, without widgets: which page is shown, the zoom, the
// scroll position in a viewport, where the page and its arrows and links lie, and what
// mouse, wheel, keys and the commands of the popup menu do. A preview widget feeds it the
// viewport size and the input, and paints what it describes; tests drive it directly.
//
// One page is shown at a time, on a "paint box": the page scaled by the zoom with a
// 10-pixel border on every side, centred in the viewport when smaller than it and moved by
// the scroll position. Turning to any page reads only that page's size: nothing is laid
// out again and no other page is touched.
//
// Coordinates: viewport pixels for input and the paint box's position, paint-box pixels
// (origin at its top-left corner) for the page rectangle, the arrows and the link frames.
//
// While a preview lives it shows the pages that the report's JumpToBookmark names (it
// takes over TGDIPages::OnShowPageReference and gives it back when destroyed, so previews
// of one report nest: the latest shows the jumps, and is destroyed before earlier ones).
// The report must outlive the preview; after laying the report out again call
// DocumentChanged.

#include "platform/base/TextMeasurer.h"
#include "report/PreviewGeometry.h"
#include "report/TPreviewMenu.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace foliant {

class TGDIPages;

enum class TPreviewKey { Up, Down, Left, Right, PageUp, PageDown, Plus, Minus, Escape };
enum class TPreviewButton { Left, Right };
// What the widget does after a mouse press: nothing more, or open the popup menu there.
enum class TPreviewClick { Handled, ShowMenu };

class TReportPreview {
public:
  // `screenDpi`: the screen's pixels per inch, which a zoom of 100 % shows one inch as.
  explicit TReportPreview(TGDIPages& report, int screenDpi = referenceScreenDpi());
  ~TReportPreview();
  TReportPreview(const TReportPreview&) = delete;
  TReportPreview& operator=(const TReportPreview&) = delete;

  [[nodiscard]] TGDIPages& Report() const { return m_report; }

  // --- Events.
  std::function<void()> OnChanged; // anything shown changed: repaint
  std::function<void()> OnPreviewPageChanged;
  std::function<void(int zoom, TZoomStatus status)> OnZoomChanged;
  std::function<void(const std::string& text)> OnCopyText; // "Copy Page as &Text"
  std::function<void()> OnClose;                           // Escape, "&Close", a print that went ahead

  // The report was laid out again: back to page 1, links indexed anew.
  void DocumentChanged();

  // --- The viewport and scrolling.
  // Setting the size reapplies the zoom mode (page fit and page width follow the window).
  void SetViewportSize(Size size);
  [[nodiscard]] Size ViewportSize() const { return m_viewport; }
  [[nodiscard]] Point ScrollPosition() const { return m_scroll; }
  // Clamped to 0..ScrollMaximum.
  void SetScrollPosition(Point position);
  [[nodiscard]] Size ScrollMaximum() const;
  // The preview height of one line of the report: the arrow keys' and scroll bars' step.
  [[nodiscard]] int LineStep() const;

  // --- Pages.
  [[nodiscard]] int PageCount() const;
  // 1-based; 0 only when the report has no pages.
  [[nodiscard]] int PreviewPage() const { return m_page; }
  [[nodiscard]] bool HasPreviousPage() const { return m_page > 1; }
  [[nodiscard]] bool HasNextPage() const { return m_page < PageCount(); }
  // Clamped to the pages; the scroll position stays.
  void GotoPage(int page);
  // Shows `page` scrolled so that page pixel row `y` is at the top.
  void ShowPageAt(int page, int y);
  // "Page %d / %d".
  [[nodiscard]] std::string PageLabel() const;

  // --- Zoom. SetZoom takes -2 (page fit), -1 (page width) and 10..200 % and ignores
  // anything else; before the viewport has a size it only remembers the mode.
  [[nodiscard]] int Zoom() const { return m_zoom; }
  [[nodiscard]] TZoomStatus ZoomStatus() const { return m_status; }
  void SetZoom(int value);
  void SetZoomStatus(TZoomStatus status);
  // One step in or out, keeping the point (viewport pixels) at its relative place.
  void ZoomStep(bool zoomIn, Point at);

  // --- Geometry.
  // The preview page's size in its own pixels and resolution (the report's page size
  // when there are no pages).
  struct PageMetrics {
    Size SizePx;
    int DpiX = 96;
    int DpiY = 96;
  };
  [[nodiscard]] PageMetrics PreviewPageMetrics() const;
  [[nodiscard]] Size PaintBoxSize() const;
  // The paint box's top-left corner in the viewport.
  [[nodiscard]] Point PaintBoxOrigin() const;
  // The page inside the paint box.
  [[nodiscard]] Rect PageRect() const;
  [[nodiscard]] std::optional<TPageArrow> PreviousArrow() const;
  [[nodiscard]] std::optional<TPageArrow> NextArrow() const;
  // Index into the report's Links() of the link under the mouse, -1 for none.
  [[nodiscard]] int HoveredLink() const { return m_hovered; }
  // A link's frame in the paint box.
  [[nodiscard]] Rect LinkRect(int link) const;
  // Indexes of the preview page's links.
  [[nodiscard]] const std::vector<int>& PageLinks() const;

  // What the painted page image depends on: a widget keeps its image while this is equal.
  struct PageImageKey {
    int Generation = 0;
    int Page = 0;
    int Zoom = 0;
    Size Box;
    bool operator==(const PageImageKey&) const = default;
  };
  [[nodiscard]] PageImageKey ImageKey() const { return {m_generation, m_page, m_zoom, PaintBoxSize()}; }

  // --- Input (viewport pixels).
  TPreviewClick MouseDown(Point at, TPreviewButton button, bool doubleClick);
  void MouseMove(Point at);
  void MouseUp();
  [[nodiscard]] bool Dragging() const { return m_dragging; }
  // Wheel notches: > 0 forward. Without Ctrl they act as Up or Down; with it they zoom.
  void Wheel(int notches, bool ctrl, Point at);
  // True when the key did something.
  bool KeyDown(TPreviewKey key, bool ctrl);

  // --- Commands.
  // The popup menu as it stands now (the "Go to Page" and "&Bookmarks" submenus included).
  [[nodiscard]] std::vector<TPreviewMenuItem> Menu() const;
  // Runs the command of a menu item or button. Print and PDF export errors pass through.
  void PreviewCommand(int tag);

private:
  void Changed();
  void ClampScroll();
  void ReapplyZoomMode();
  void IndexLinks();
  [[nodiscard]] Point ToBox(Point viewport) const;
  [[nodiscard]] int LinkAt(Point box) const;
  bool ScrollBy(int dx, int dy);
  bool TurnPage(int delta, bool toBottom);

  TGDIPages& m_report;
  int m_screenDpi;
  std::function<void(TGDIPages&, int, int)> m_previousShowReference;

  int m_generation = 0;
  int m_page = 0;
  int m_zoom = 100;
  TZoomStatus m_status = zsPercent;
  Size m_viewport;
  Point m_scroll;
  int m_lineHeightPx = 0; // page pixels

  int m_hovered = -1;
  Point m_lastMouse;
  bool m_dragging = false;
  Point m_dragStart;
  Point m_dragScroll;

  std::vector<std::vector<int>> m_linksByPage; // [page - 1] -> indexes into Links()
  std::size_t m_indexedLinks = 0;
};

} // namespace foliant
