#include "app/listing/TDetailListView.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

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
  // Measured here, not by resizeColumnToContents, which first lays out every row of the list:
  // at the end of a listing of a million entries that held the window a tenth of a second.
  const int top = verticalScrollMode() == ScrollPerItem ? verticalScrollBar()->value() : 0;
  const int columns = model()->columnCount();
  for (int column = 0; column < columns; ++column) {
    if (!isColumnHidden(column))
      setColumnWidth(column, std::max(header()->sectionSizeHint(column),
                                      contentsWidth(column, top, top + kRowsMeasuredForWidth - 1)));
  }
  if (columns > 0) setColumnWidth(0, kFirstColumnWidth);
}

void TDetailListView::widenColumnToFit(int column, int firstRow, int lastRow) {
  if (model() == nullptr || isColumnHidden(column))
    return;
  const int wanted = contentsWidth(column, firstRow, lastRow);
  if (wanted > columnWidth(column))
    setColumnWidth(column, wanted);
}

int TDetailListView::contentsWidth(int column, int firstRow, int lastRow) const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const int last = std::min({lastRow, firstRow + kRowsMeasuredForWidth - 1, model()->rowCount() - 1});
  int widest = 0;
  for (int row = std::max(firstRow, 0); row <= last; ++row) {
    const QModelIndex cell = model()->index(row, column);
    widest = std::max(widest, itemDelegateForIndex(cell)->sizeHint(option, cell).width());
  }
  return widest;
}

} // namespace foliant
