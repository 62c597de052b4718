// The preview's mouse, wheel and keyboard input, its menu and its commands.
#include "report/TReportPreview.h"

#include "report/TGDIPages.h"

#include <cstdlib>

namespace foliant {
namespace {

// Drag positions move in steps of 8 pixels (rounded towards minus infinity).
Point DragGrid(Point p) { return {p.x & ~7, p.y & ~7}; }

} // namespace

// The right button always asks for the menu, and a left press beside the paint box does too.
TPreviewClick TReportPreview::MouseDown(Point at, TPreviewButton button, bool doubleClick) {
  m_lastMouse = at;
  if (button == TPreviewButton::Right)
    return TPreviewClick::ShowMenu;
  const Point box = ToBox(at);
  const Size boxSize = PaintBoxSize();
  if (box.x < 0 || box.y < 0 || box.x >= boxSize.cx || box.y >= boxSize.cy)
    return TPreviewClick::ShowMenu; // beside the page
  // The hit test order is links, then arrows, then the double click, and only then a drag, so a
  // link lying under an arrow takes the click.
  m_hovered = LinkAt(box);
  if (m_hovered >= 0) {
    const std::string target = m_report.Links()[static_cast<std::size_t>(m_hovered)].Name;
    m_hovered = -1;
    // JumpToBookmark reaches this preview's ShowPageAt through the handler set in the constructor,
    // which may change both the page and the scroll.
    m_report.JumpToBookmark(target);
    Changed();
    return TPreviewClick::Handled;
  }
  if (const auto arrow = PreviousArrow(); arrow && arrow->Area.contains(box)) {
    GotoPage(m_page - 1);
    return TPreviewClick::Handled;
  }
  if (const auto arrow = NextArrow(); arrow && arrow->Area.contains(box)) {
    GotoPage(m_page + 1);
    return TPreviewClick::Handled;
  }
  if (doubleClick) {
    SetZoom(preview::kZoomPageWidth);
    return TPreviewClick::Handled;
  }
  m_dragging = true;
  // Snapping the press and every later position to the 8-pixel grid makes the scroll move in
  // 8-pixel steps: a press at 13 snaps to 8 and a move to 30 snaps to 24, scrolling by 16.
  m_dragStart = DragGrid(at);
  m_dragScroll = m_scroll;
  return TPreviewClick::Handled;
}

void TReportPreview::MouseMove(Point at) {
  m_lastMouse = at;
  if (m_dragging) {
    const Point now = DragGrid(at);
    // The offset is subtracted, so the page follows the mouse: dragging right scrolls towards the
    // left edge.
    SetScrollPosition({m_dragScroll.x + m_dragStart.x - now.x, m_dragScroll.y + m_dragStart.y - now.y});
    return;
  }
  // Hover is tracked only while not dragging, and a repaint is asked for only when the hovered
  // link changes.
  const int hovered = LinkAt(ToBox(at));
  if (hovered != m_hovered) {
    m_hovered = hovered;
    Changed();
  }
}

// Releasing only ends a drag; the scroll position reached stays.
void TReportPreview::MouseUp() { m_dragging = false; }

void TReportPreview::Wheel(int notches, bool ctrl, Point at) {
  m_lastMouse = at;
  if (notches == 0)
    return;
  if (ctrl) {
    ZoomStep(notches > 0, at);
    return;
  }
  // Each notch acts as one Up or Down key, so a forward wheel at the top of a page turns to the
  // bottom of the previous one.
  for (int i = std::abs(notches); i > 0; --i)
    KeyDown(notches > 0 ? TPreviewKey::Up : TPreviewKey::Down, false);
}

bool TReportPreview::KeyDown(TPreviewKey key, bool ctrl) {
  const int step = LineStep();
  switch (key) {
  // Up scrolls one line; only when already at the top does it turn back a page, shown from its
  // bottom.
  case TPreviewKey::Up: return ScrollBy(0, -step) || TurnPage(-1, true);
  case TPreviewKey::Down: return ScrollBy(0, step) || TurnPage(1, false);
  case TPreviewKey::Left: return ScrollBy(-step, 0);
  case TPreviewKey::Right: return ScrollBy(step, 0);
  case TPreviewKey::PageUp:
    if (ctrl) {
      const int before = m_page;
      GotoPage(m_page - 1);
      return m_page != before;
    }
    // Without Ctrl the page keys scroll by one viewport height and turn the page only at the
    // limit; with Ctrl they change pages and keep the scroll position.
    return ScrollBy(0, -m_viewport.cy) || TurnPage(-1, true);
  case TPreviewKey::PageDown:
    if (ctrl) {
      const int before = m_page;
      GotoPage(m_page + 1);
      return m_page != before;
    }
    return ScrollBy(0, m_viewport.cy) || TurnPage(1, false);
  case TPreviewKey::Plus:
  case TPreviewKey::Minus: {
    // Plus and Minus need Ctrl, and then zoom around the last known mouse position.
    if (!ctrl)
      return false;
    const int before = m_zoom;
    ZoomStep(key == TPreviewKey::Plus, m_lastMouse);
    return m_zoom != before;
  }
  case TPreviewKey::Escape:
    if (OnClose)
      OnClose();
    // Escape counts as handled even when no OnClose is set.
    return true;
  }
  return false;
}

std::vector<TPreviewMenuItem> TReportPreview::Menu() const {
  // The state is read from the report on every call, so the menu follows the printer, the PDF
  // exporter and the outlines as they are now.
  TPreviewMenuState state;
  state.PageCount = PageCount();
  state.PreviewPage = m_page;
  state.UseOutlines = m_report.UseOutlines();
  state.PrinterPresent = m_report.IsPrinterInstalled();
  state.PdfExportAvailable = m_report.PdfExporter() != nullptr;
  state.Outlines = m_report.Outlines();
  return BuildPreviewMenu(state);
}

void TReportPreview::PreviewCommand(int tag) {
  switch (tag) {
  case ptNextPage: GotoPage(m_page + 1); return;
  case ptPreviousPage: GotoPage(m_page - 1); return;
  case ptGotoPage:
  case ptZoom:
  case ptBookmarks: return; // submenus
  case ptCopyPageText:
    if (m_page >= 1 && m_page <= PageCount() && OnCopyText)
      OnCopyText(m_report.Page(m_page - 1).Text);
    return;
  case ptPrint:
    // The preview closes only when a printer is installed and printing the whole range reported
    // success.
    if (m_report.IsPrinterInstalled() && m_report.PrintPageRange(-1, -1) && OnClose)
      OnClose();
    return;
  case ptPdfExport:
    m_report.ExportPdfFile("", true, true);
    return;
  case ptClose:
    if (OnClose)
      OnClose();
    return;
  default: break;
  }
  // The remaining positive tags are page numbers, which GotoPage clamps; other tags are decoded by
  // the zoom and outline helpers.
  if (tag > 0) {
    GotoPage(tag);
  } else if (IsZoomTag(tag)) {
    SetZoom(ZoomOfTag(tag));
  } else if (IsOutlineTag(tag)) {
    const auto& outlines = m_report.Outlines();
    const std::size_t index = static_cast<std::size_t>(OutlineIndexOfTag(tag));
    // An outline index past the list is ignored; a valid one shows its page scrolled to the top of
    // its rect.
    if (index < outlines.size())
      ShowPageAt(outlines[index].Ref.Page, outlines[index].Ref.PageRect.top);
  }
}

} // namespace foliant
