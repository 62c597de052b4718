#include "app/listing/TGridLineDelegate.h"

#include <QPainter>

namespace foliant {

void TGridLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  if (!m_showGrid) return;
  painter->save();
  painter->setPen(option.palette.color(QPalette::Midlight));
  const QRect cell = option.rect;
  painter->drawLine(cell.topRight(), cell.bottomRight());
  painter->drawLine(cell.bottomLeft(), cell.bottomRight());
  painter->restore();
}

} // namespace foliant
