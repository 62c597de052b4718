#include "app/listing/TDetailListView.h"

#include <QHeaderView>

#include "app/listing/TGridLineDelegate.h"

namespace foliant {

TDetailListView::TDetailListView(QWidget* parent)
    : QTreeView(parent), m_delegate(new TGridLineDelegate(this)) {
  setItemDelegate(m_delegate);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
  header()->setSortIndicator(0, Qt::AscendingOrder);
  header()->setSortIndicatorShown(true);
  header()->setSectionsClickable(true);
  // Sizing a column to its contents measures this many rows, not every row of a large list.
  header()->setResizeContentsPrecision(kRowsMeasuredForWidth);
}

void TDetailListView::setShowGrid(bool show) {
  m_delegate->setShowGrid(show);
  viewport()->update();
}

bool TDetailListView::showGrid() const { return m_delegate->showGrid(); }

void TDetailListView::sizeColumnsToContents() {
  if (model() == nullptr) return;
  const int columns = model()->columnCount();
  for (int column = 0; column < columns; ++column) {
    if (!isColumnHidden(column)) resizeColumnToContents(column);
  }
  if (columns > 0) setColumnWidth(0, kFirstColumnWidth);
}

} // namespace foliant
