#include "app/TUpDown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace foliant {

TUpDown::TUpDown(QLineEdit* associate, QWidget* parent) : QWidget(parent), m_associate(associate) {
  auto* up = new QToolButton(this);
  auto* down = new QToolButton(this);
  up->setArrowType(Qt::UpArrow);
  down->setArrowType(Qt::DownArrow);
  for (QToolButton* button : {up, down}) {
    button->setFixedSize(16, 11);
    button->setAutoRepeat(true);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(up);
  layout->addWidget(down);
  // Step from what the edit shows when the user typed a number there.
  const auto step = [this](int delta) {
    bool isNumber = false;
    const int typed = m_associate != nullptr ? m_associate->text().toInt(&isNumber) : 0;
    setPosition((isNumber ? typed : m_position) + delta);
  };
  connect(up, &QToolButton::clicked, this, [step] { step(1); });
  connect(down, &QToolButton::clicked, this, [step] { step(-1); });
}

void TUpDown::setRange(int minimum, int maximum) {
  m_minimum = minimum;
  m_maximum = std::max(minimum, maximum);
  setPosition(m_position);
}

void TUpDown::setPosition(int position) {
  const int clamped = std::clamp(position, m_minimum, m_maximum);
  const bool changed = clamped != m_position;
  m_position = clamped;
  if (m_associate != nullptr)
    m_associate->setText(QString::number(m_position));
  if (changed)
    emit positionChanged(m_position);
}

} // namespace foliant
