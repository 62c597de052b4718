#include "app/listing/TGridLineDelegate.h"

#include <QPainter>

#include <algorithm>

namespace foliant {

void TGridLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  // The text keeps clear of the pixel row and column the grid lines take.
  QStyleOptionViewItem cellOption(option);
  cellOption.rect.adjust(0, 0, -kGridLineWidth, -kGridLineWidth);
  // The list draws one focus frame around the whole row.
  cellOption.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, cellOption, index);
  if (!m_showGrid) return;
  painter->save();
  painter->setPen(option.palette.color(QPalette::Midlight));
  const QRect cell = option.rect;
  painter->drawLine(cell.topRight(), cell.bottomRight());
  painter->drawLine(cell.bottomLeft(), cell.bottomRight());
  painter->restore();
}

QSize TGridLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  QStyleOptionViewItem cellOption(option);
  initStyleOption(&cellOption, index);
  const int textHeight = cellOption.fontMetrics.lineSpacing() + 2 * kTextPadding;
  size.setHeight(std::max(size.height(), textHeight) + kGridLineWidth);
  size.setWidth(size.width() + kGridLineWidth);
  return size;
}

} // namespace foliant
