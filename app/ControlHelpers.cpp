#include "app/ControlHelpers.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QWidget>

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

} // namespace foliant
