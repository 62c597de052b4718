#pragma once
// A colour button: shows its colour and offers the standard colours and "&Other..." (the
// colour dialog) in its menu.

#include "platform/base/Color.h"

#include <QToolButton>

namespace foliant {

class TColorButton : public QToolButton {
  Q_OBJECT
public:
  explicit TColorButton(QWidget* parent = nullptr);

  [[nodiscard]] TColor color() const { return m_color; }
  // Emits colorChanged when the colour differs.
  void setColor(TColor color);

  // The colour of a TColor value (system colours resolved).
  [[nodiscard]] static QColor toQColor(TColor color);
  [[nodiscard]] static TColor fromQColor(const QColor& color);

signals:
  void colorChanged(foliant::TColor color);

private:
  void chooseOther();
  void paintSwatch();

  TColor m_color = clBlack;
};

} // namespace foliant
