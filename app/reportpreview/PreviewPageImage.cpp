/*
 * Paints the preview's paint box into an image in layers: background, the page's drop shadow, the
 * white page, and the page's metafile clipped to the page. A grey frame and the navigation arrows
 * are drawn last, on top. The metafile is fetched and decoded again on every call. A read failure
 * is drawn as red error text inside the page.
 */
#include "app/reportpreview/PreviewPageImage.h"

#include "platform/gfx/EmfReader.h"
#include "platform/gfx/qt/EmfQtRenderer.h"
#include "report/TGDIPages.h"
#include "report/TReportPreview.h"

#include <QPainter>
#include <QPolygon>

#include <exception>

namespace foliant {
namespace {

const QColor kFrameGrey(0x80, 0x80, 0x80);
constexpr int kShadow = 3;

QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

void drawArrow(QPainter& painter, const TPageArrow& arrow) {
  QPolygon shape;
  for (const Point& p : arrow.Shape)
    shape << QPoint(p.x, p.y);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kFrameGrey);
  painter.drawPolygon(shape);
}

void drawPageContent(QPainter& painter, const TReportPreview& preview, const QRect& page) {
  // PreviewPage() counts from 1; a value of 0 or less leaves the page blank.
  const int index = preview.PreviewPage() - 1;
  if (index < 0)
    return;
  try {
    // A copy of the packed page, unpacked for this paint only: the preview keeps nothing
    // of the other pages.
    const std::vector<std::uint8_t> bytes = preview.Report().PageMetafile(index);
    if (bytes.empty())
      return;
    renderEmf(painter, EmfReader(bytes), QRectF(page));
  } catch (const std::exception& e) {
    painter.setPen(Qt::red);
    painter.drawText(page.adjusted(8, 8, -8, -8), Qt::TextWordWrap, QString::fromUtf8(e.what()));
  }
}

} // namespace

QImage RenderPreviewPage(const TReportPreview& preview, const QColor& background) {
  const Size box = preview.PaintBoxSize();
  // At least 1x1, so a collapsed paint box still gives a valid image.
  QImage image(std::max(1, box.cx), std::max(1, box.cy), QImage::Format_ARGB32_Premultiplied);
  image.fill(background);
  const QRect page = toQRect(preview.PageRect());
  if (page.isEmpty())
    return image;

  QPainter painter(&image);
  // The shadow goes down first, 3 px down and right, so the white page hides all of it but a strip
  // along the right and bottom edges.
  painter.fillRect(page.translated(kShadow, kShadow), kFrameGrey);
  painter.fillRect(page, Qt::white);
  // save/restore limit the clip and render hints to the page content, so the frame and arrows are
  // drawn unclipped.
  painter.save();
  painter.setClipRect(page);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  drawPageContent(painter, preview, page);
  painter.restore();
  painter.setPen(kFrameGrey);
  painter.setBrush(Qt::NoBrush);
  // Shrinking by one keeps the 1-pixel outline on the page's own pixels; a page 100 wide is
  // outlined from x 0 to x 99.
  painter.drawRect(page.adjusted(0, 0, -1, -1));
  if (const auto arrow = preview.PreviousArrow())
    drawArrow(painter, *arrow);
  if (const auto arrow = preview.NextArrow())
    drawArrow(painter, *arrow);
  return image;
}

} // namespace foliant
