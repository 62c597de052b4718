#pragma once
// A row of controls that wraps: the controls stand side by side at their preferred widths
// while the width holds them, and go on in further rows where it does not, each control
// whole. Where all stand in one row it looks as a box row would: the controls that expand
// share the room left over, the others keep their preferred widths from the left.

#include <QLayout>
#include <QList>

class QWidget;

namespace foliant {

class TFlowLayout final : public QLayout {
public:
  explicit TFlowLayout(QWidget* parent = nullptr);
  ~TFlowLayout() override;
  TFlowLayout(const TFlowLayout&) = delete;
  TFlowLayout& operator=(const TFlowLayout&) = delete;

  void addItem(QLayoutItem* item) override;
  [[nodiscard]] int count() const override;
  [[nodiscard]] QLayoutItem* itemAt(int index) const override;
  [[nodiscard]] QLayoutItem* takeAt(int index) override;

  [[nodiscard]] Qt::Orientations expandingDirections() const override;
  [[nodiscard]] bool hasHeightForWidth() const override;
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] QSize minimumSize() const override;
  [[nodiscard]] QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

private:
  // Lays the items out within `rect` (placing them only when `place`) and returns the
  // height the rows take.
  int arrange(const QRect& rect, bool place) const;
  [[nodiscard]] int gap(Qt::Orientation orientation) const;

  QList<QLayoutItem*> m_items;
};

} // namespace foliant
