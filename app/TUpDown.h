#pragma once
// Up and down arrows that step a number shown in an associated edit. The position is what
// the edit shows: a number typed there is the position (clamped to the range), and the
// arrows step from it.

#include <QWidget>

class QLineEdit;

namespace foliant {

class TUpDown : public QWidget {
  Q_OBJECT
public:
  TUpDown(QLineEdit* associate, QWidget* parent = nullptr);

  // The edit's number within the range; the last position set while the edit shows none.
  [[nodiscard]] int position() const;
  // Clamped to the range; the associated edit shows the new position.
  void setPosition(int position);
  void setRange(int minimum, int maximum);

signals:
  void positionChanged(int position);

private:
  QLineEdit* m_associate;
  int m_position = 0;
  int m_minimum = 0;
  int m_maximum = 999999999;
};

} // namespace foliant
