/*
 * Maps a metafile's reference device onto a rectangle of a painter and plays it through a
 * QPainterCanvas, or onto a fresh white image.
 */
#include "platform/gfx/qt/EmfQtRenderer.h"

#include "platform/gfx/EmfPlayer.h"
#include "platform/gfx/qt/QPainterCanvas.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace foliant {

void renderEmf(QPainter& painter, const EmfReader& metafile, const QRectF& target) {
  const DeviceInfo device = deviceOf(metafile.header());
  // A zero or negative device size would divide by zero in the scale below, so nothing is drawn.
  if (device.width <= 0 || device.height <= 0)
    return;
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / device.width, target.height() / device.height);
  {
    // The inner scope destroys the canvas, which restores any saves it left open, before the
    // painter's own restore.
    QPainterCanvas canvas(painter, device);
    playEmf(metafile, canvas);
  }
  painter.restore();
}

QImage renderEmfToImage(const EmfReader& metafile, int width, int height) {
  const DeviceInfo device = deviceOf(metafile.header());
  if (width <= 0 || height <= 0) {
    width = device.width;
    height = device.height;
  }
  // At least one pixel each way, even when the device size is zero.
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  renderEmf(painter, metafile, QRectF(0, 0, width, height));
  return image;
}

} // namespace foliant
