#pragma once
// Draws the cells of a list and, when asked, a thin grid line along their right and
// bottom edges (the lists' "grid lines" preference).

#include <QStyledItemDelegate>

namespace foliant {

class TGridLineDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void setShowGrid(bool show) { m_showGrid = show; }
  [[nodiscard]] bool showGrid() const { return m_showGrid; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  bool m_showGrid = false;
};

} // namespace foliant
