#pragma once
// Draws the cells of a list and, when asked, a thin grid line along their right and
// bottom edges (the lists' "grid lines" preference). A cell draws no focus frame: the list
// draws one around the whole current row.
//
// A row is as high as the font's line spacing plus a little room above and below, and the
// grid line gets a pixel row of its own: descenders and underscores ("g", "_") are never
// cut or drawn over, at any font size or screen scale.

#include <QStyledItemDelegate>

namespace foliant {

class TGridLineDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Room above and below the text, in pixels.
  static constexpr int kTextPadding = 1;
  // The pixel row below the text that the grid line takes.
  static constexpr int kGridLineWidth = 1;

  void setShowGrid(bool show) { m_showGrid = show; }
  [[nodiscard]] bool showGrid() const { return m_showGrid; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  bool m_showGrid = false;
};

} // namespace foliant
