/*
 * Small control helpers: checking a box with its signals blocked, margin-free rows built on a box
 * or flow layout, a wheel filter for spin boxes and combo boxes, and a copy icon. The row hosts
 * are made without a parent, so the caller places them; the layouts reparent the given widgets to
 * the host.
 */
#include "app/ControlHelpers.h"

#include "app/TFlowLayout.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>

namespace foliant {

void SetCheckedSilently(QAbstractButton* box, bool value) {
  // The blocker mutes every signal of the box, toggled included, until the function returns.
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

// Hands the wheel of a control without the focus on to the controls around it.
class UnfocusedWheelPasser final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only wheel events are held back, and only while the control lacks focus; every other event
    // reaches it as usual.
    if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
      return false;
    // Returning true keeps the event from the control, and leaving it unaccepted lets Qt offer it
    // to the parent widgets, so the scroll area scrolls.
    event->ignore();
    return true;
  }
};

} // namespace

void wheelScrollsPastValues(QWidget& page) {
  auto* passer = new UnfocusedWheelPasser(&page);
  // The search takes every descendant present now; controls added to the page later get no filter.
  for (QWidget* control : page.findChildren<QWidget*>()) {
    if (qobject_cast<QAbstractSpinBox*>(control) == nullptr && qobject_cast<QComboBox*>(control) == nullptr)
      continue;
    // Clicked or tabbed into, not turned into: the wheel then scrolls the page.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(passer);
  }
}

namespace {

// Two sheets of paper, the front one over the back one's lower right part.
QPixmap drawnCopyGlyph(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The pen grows with the icon and is never thinner than one pixel (16 px gives 1.0).
  painter.setPen(QPen(QColor(0x40, 0x40, 0x40), std::max(1.0, side / 16.0)));
  // At side 32 the sheet is 19.84 and the margin 2.56: the back sheet spans 2.56 to 22.4, the
  // front 9.6 to 29.44, so they overlap.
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
  // Several sizes let QIcon pick the nearest one instead of scaling a single pixmap.
  for (int side : {16, 24, 32, 48})
    drawn.addPixmap(drawnCopyGlyph(side));
  return drawn;
}

} // namespace foliant
