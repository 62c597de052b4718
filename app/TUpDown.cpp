/*
 * Pairs two auto-repeating arrow buttons with an optional line edit. The arrows step position() by
 * one, and setPosition clamps the value, writes it to the edit and signals when it differs from
 * what was shown. With an edit, its text is the source of the position; m_position serves only
 * while the edit holds no number.
 */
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
  // Each step starts from position(), so a number just typed into the edit is stepped from. At
  // either end of the range the clamp keeps the value, and no signal fires.
  connect(up, &QToolButton::clicked, this, [this] { setPosition(position() + 1); });
  connect(down, &QToolButton::clicked, this, [this] { setPosition(position() - 1); });
}

int TUpDown::position() const {
  if (m_associate == nullptr)
    return m_position;
  bool isNumber = false;
  // The text is parsed as a 64-bit number before clamping, so a typed 99999999999 becomes the
  // default maximum 999999999 instead of wrapping.
  const qlonglong shown = m_associate->text().trimmed().toLongLong(&isNumber);
  return isNumber ? static_cast<int>(std::clamp<qlonglong>(shown, m_minimum, m_maximum)) : m_position;
}

void TUpDown::setRange(int minimum, int maximum) {
  m_minimum = minimum;
  // A maximum below the minimum leaves a single allowed value: setRange(5, 2) gives 5..5.
  m_maximum = std::max(minimum, maximum);
  setPosition(position());
}

void TUpDown::setPosition(int position) {
  const int clamped = std::clamp(position, m_minimum, m_maximum);
  // The comparison is with what the edit showed before this call. For example, if the edit shows
  // "abc", m_position is 3 and setPosition(3) is called, changed is false but the text is
  // rewritten to "3".
  const bool changed = clamped != this->position();
  m_position = clamped;
  if (m_associate != nullptr)
    m_associate->setText(QString::number(m_position));
  if (changed)
    emit positionChanged(m_position);
}

} // namespace foliant
