/*
 * Connects TReportPreview to a Qt scroll area. Mouse, wheel, key and resize input go to the
 * preview, which answers through callbacks that repaint, move the scroll bars, emit signals or
 * copy text. The scroll bars mirror the preview's scroll maximum and position, and moving them
 * writes the position back. Painting draws a cached page image at the preview's paint box origin,
 * rendered again only when the preview's image key changes, and frames the hovered link.
 */
#include "app/reportpreview/TReportPreviewView.h"

#include "app/reportpreview/PreviewMenus.h"
#include "app/reportpreview/PreviewPageImage.h"
#include "report/TGDIPages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <exception>
#include <optional>

namespace foliant {
namespace {

// Coordinates are truncated toward zero.
Point toPoint(const QPointF& p) { return {static_cast<int>(p.x()), static_cast<int>(p.y())}; }

std::optional<TPreviewKey> previewKey(int key) {
  switch (key) {
  case Qt::Key_Up: return TPreviewKey::Up;
  case Qt::Key_Down: return TPreviewKey::Down;
  case Qt::Key_Left: return TPreviewKey::Left;
  case Qt::Key_Right: return TPreviewKey::Right;
  case Qt::Key_PageUp: return TPreviewKey::PageUp;
  case Qt::Key_PageDown: return TPreviewKey::PageDown;
  case Qt::Key_Plus:
  case Qt::Key_Equal: return TPreviewKey::Plus; // the "+" key of the main keyboard or the keypad
  case Qt::Key_Minus: return TPreviewKey::Minus;
  case Qt::Key_Escape: return TPreviewKey::Escape;
  default: return std::nullopt;
  }
}

} // namespace

TReportPreviewView::TReportPreviewView(TGDIPages& report, QWidget* parent)
    : QAbstractScrollArea(parent), m_preview(std::make_unique<TReportPreview>(report)) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  // Opaque painting is declared because paintEvent covers every viewport pixel.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The callbacks capture `this`; the preview they are set on is owned by this view and destroyed
  // with it.
  m_preview->OnChanged = [this] { previewChanged(); };
  m_preview->OnPreviewPageChanged = [this] { emit pageChanged(); };
  m_preview->OnZoomChanged = [this](int zoom, TZoomStatus status) { emit zoomChanged(zoom, status); };
  m_preview->OnCopyText = [](const std::string& text) { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); };
  m_preview->OnClose = [this] { emit closeRequested(); };
  // The first size is set here, before any resize event arrives.
  m_preview->SetViewportSize({viewport()->width(), viewport()->height()});
}

TReportPreviewView::~TReportPreviewView() = default;

void TReportPreviewView::previewChanged() {
  // A change reported while the bars are being set, for instance from setValue, is deferred;
  // syncScrollBars then runs another round.
  if (m_syncing) {
    m_resyncPending = true;
    return;
  }
  syncScrollBars();
  viewport()->update();
}

// The scroll bars follow the preview; showing or hiding one resizes the viewport, which
// can change the zoom again, so they are brought up to date until nothing moves.
void TReportPreviewView::syncScrollBars() {
  // Capped at 4 rounds, so a zoom that flips each time a bar appears or disappears cannot loop
  // forever.
  for (int round = 0; round < 4; ++round) {
    m_syncing = true;
    m_resyncPending = false;
    const Size max = m_preview->ScrollMaximum();
    const Point pos = m_preview->ScrollPosition();
    const int step = m_preview->LineStep();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, max.cx);
    h->setPageStep(std::max(1, viewport()->width()));
    h->setSingleStep(step);
    // While m_syncing is set, setValue's call into scrollContentsBy returns early, so half-updated
    // bar values never reach the preview.
    h->setValue(pos.x);
    v->setRange(0, max.cy);
    v->setPageStep(std::max(1, viewport()->height()));
    v->setSingleStep(step);
    v->setValue(pos.y);
    m_syncing = false;
    if (!m_resyncPending)
      return;
  }
}

void TReportPreviewView::scrollContentsBy(int, int) {
  if (m_syncing)
    return;
  // A user scroll hands both bar values to the preview as its new position.
  m_preview->SetScrollPosition({horizontalScrollBar()->value(), verticalScrollBar()->value()});
  viewport()->update();
}

void TReportPreviewView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The base handler runs first so the viewport already has its new size.
  m_preview->SetViewportSize({viewport()->width(), viewport()->height()});
}

const QImage& TReportPreviewView::pageImage() {
  const TReportPreview::PageImageKey key = m_preview->ImageKey();
  // Rendering happens only on the first call or when the key has changed.
  if (!m_imageValid || key != m_imageKey) {
    m_image = RenderPreviewPage(*m_preview, palette().color(QPalette::Window));
    m_imageKey = key;
    m_imageValid = true;
  }
  return m_image;
}

void TReportPreviewView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // Only what lies around the page is filled: the page image covers the rest.
  const Point origin = m_preview->PaintBoxOrigin();
  const QImage& image = pageImage();
  // For a viewport of 800x600 and an image of 500x700 at (150, -50), only the strips x 0 to 149
  // and x 650 to 799 are filled.
  const QRegion around = QRegion(viewport()->rect()) - QRegion(origin.x, origin.y, image.width(), image.height());
  for (const QRect& r : around)
    painter.fillRect(r, palette().color(QPalette::Window));
  painter.drawImage(QPoint(origin.x, origin.y), image);
  if (const int link = m_preview->HoveredLink(); link >= 0) {
    // The link rect is normalized, so one with a negative width still draws. It is in paint-box
    // coordinates and is shifted by the origin.
    const Rect r = m_preview->LinkRect(link).normalized();
    painter.setPen(QPen(QColor(0x00, 0x00, 0xC0), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(origin.x + r.left, origin.y + r.top, r.width(), r.height()).adjusted(0, 0, -1, -1));
  }
}

void TReportPreviewView::press(QMouseEvent* event, bool doubleClick) {
  setFocus(Qt::MouseFocusReason);
  const TPreviewButton button = event->button() == Qt::RightButton ? TPreviewButton::Right : TPreviewButton::Left;
  // Other mouse buttons still take the focus but are not passed to the preview.
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
    return;
  const TPreviewClick click = m_preview->MouseDown(toPoint(event->position()), button, doubleClick);
  if (click == TPreviewClick::ShowMenu) {
    showPopupMenu(event->globalPosition().toPoint());
    return;
  }
  // The hand cursor lasts while the preview drags the page; mouseReleaseEvent clears it.
  if (m_preview->Dragging())
    viewport()->setCursor(Qt::PointingHandCursor);
}

void TReportPreviewView::mousePressEvent(QMouseEvent* event) { press(event, false); }
void TReportPreviewView::mouseDoubleClickEvent(QMouseEvent* event) { press(event, true); }

void TReportPreviewView::mouseMoveEvent(QMouseEvent* event) { m_preview->MouseMove(toPoint(event->position())); }

void TReportPreviewView::mouseReleaseEvent(QMouseEvent*) {
  m_preview->MouseUp();
  viewport()->unsetCursor();
}

void TReportPreviewView::wheelEvent(QWheelEvent* event) {
  // Fine-grained wheels and touchpads send parts of a notch (120).
  m_wheelRemainder += event->angleDelta().y();
  // Division truncates toward zero. Two events of 60 give 0 and then 1 notch. A delta of -200
  // gives -1 and keeps -80.
  const int notches = m_wheelRemainder / 120;
  m_wheelRemainder -= notches * 120;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // The preview is called even when no whole notch has built up.
  m_preview->Wheel(notches, ctrl, toPoint(event->position()));
  event->accept();
}

void TReportPreviewView::keyPressEvent(QKeyEvent* event) {
  const std::optional<TPreviewKey> key = previewKey(event->key());
  if (!key) {
    // Keys the preview does not use go to the scroll area's default handling.
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  m_preview->KeyDown(*key, event->modifiers() & Qt::ControlModifier);
  event->accept();
}

void TReportPreviewView::runCommand(int tag) {
  try {
    m_preview->PreviewCommand(tag);
  } catch (const std::exception& e) {
    // The message box is titled with the top-level window's title.
    QMessageBox::critical(this, window()->windowTitle(), QString::fromUtf8(e.what()));
  }
}

void TReportPreviewView::showPopupMenu(const QPoint& globalPos) {
  QMenu menu(this);
  // The menu is rebuilt on each opening from the preview's current items.
  FillPreviewMenu(menu, m_preview->Menu(), [this](int tag) { runCommand(tag); });
  menu.exec(globalPos);
}

} // namespace foliant
