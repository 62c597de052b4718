#include "app/ControlHelpers.h"

#include "app/TFlowLayout.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>

namespace foliant {

void SetCheckedSilently(QAbstractButton* box, bool value) {
  const QSignalBlocker blocker(box);
  box->setChecked(value);
}

QWidget* widgetRow(std::initializer_list<QWidget*> widgets, bool stretch) {
  auto* host = new QWidget;
  auto* layout = new QHBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* widget : widgets)
    layout->addWidget(widget);
  if (stretch)
    layout->addStretch(1);
  return host;
}

QWidget* wrappingRow(std::initializer_list<QWidget*> widgets) {
  auto* host = new QWidget;
  auto* layout = new TFlowLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* widget : widgets)
    layout->addWidget(widget);
  return host;
}

namespace {

// Two sheets of paper, the front one over the back one's lower right part.
QPixmap drawnCopyGlyph(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x40, 0x40, 0x40), std::max(1.0, side / 16.0)));
  const qreal sheet = side * 0.62;
  const qreal margin = side * 0.08;
  painter.setBrush(QColor(0xd8, 0xd8, 0xd8));
  painter.drawRect(QRectF(margin, margin, sheet, sheet));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(side - margin - sheet, side - margin - sheet, sheet, sheet));
  return pixmap;
}

} // namespace

QIcon copyIcon() {
  const QIcon themed = QIcon::fromTheme(QStringLiteral("edit-copy"));
  if (!themed.isNull())
    return themed;
  QIcon drawn;
  for (int side : {16, 24, 32, 48})
    drawn.addPixmap(drawnCopyGlyph(side));
  return drawn;
}

} // namespace foliant
