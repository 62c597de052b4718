/*
 * Sets up a table that behaves as a row list: its grid lines come from TGridLineDelegate, and the
 * table's own grid stays off. Every row takes one fixed height, measured from the first row by
 * updateRowHeight. That measure is taken again after a reset, an insert at row 0, or a font or
 * style change. Column widths are measured over a bounded window of rows. paintEvent draws the
 * focus frame over the whole current row, and currentChanged repaints the old and new rows so the
 * frame moves with the cursor.
 */
#include "app/listing/TDetailListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

#include "app/listing/TGridLineDelegate.h"

namespace foliant {

TDetailListView::TDetailListView(QWidget* parent)
    : QTableView(parent), m_delegate(new TGridLineDelegate(this)) {
  setItemDelegate(m_delegate);
  // The base class is named because this class hides setShowGrid with its own, which goes to the
  // delegate; with both on, lines would be drawn twice.
  QTableView::setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // Tab leaves the list, as from any other control.
  setTabKeyNavigation(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  QHeaderView* rows = verticalHeader();
  rows->hide();
  // Fixed: every row takes the default section size, which only updateRowHeight sets.
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // The rows are as high as the delegate asks, even when that is less than a header needs.
  rows->setMinimumSectionSize(0);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
  header()->setHighlightSections(false);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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
  // Measured here, not by resizeColumnToContents: the rows in view decide, never every row.
  const int top = std::max(rowAt(0), 0);
  const int columns = model()->columnCount();
  for (int column = 0; column < columns; ++column) {
    if (!isColumnHidden(column))
      setColumnWidth(column, std::max(header()->sectionSizeHint(column),
                                      contentsWidth(column, top, top + kRowsMeasuredForWidth - 1)));
  }
  // This comes after the loop, so the fixed width replaces whatever was measured for the first
  // column.
  if (columns > 0) setColumnWidth(0, kFirstColumnWidth);
}

void TDetailListView::widenColumnToFit(int column, int firstRow, int lastRow) {
  if (model() == nullptr || isColumnHidden(column))
    return;
  const int wanted = contentsWidth(column, firstRow, lastRow);
  if (wanted > columnWidth(column))
    setColumnWidth(column, wanted);
}

QModelIndex TDetailListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || model() == nullptr)
    return QTableView::moveCursor(cursorAction, modifiers);
  switch (cursorAction) {
  case MoveHome: return model()->index(0, current.column(), rootIndex());
  case MoveEnd: return model()->index(model()->rowCount(rootIndex()) - 1, current.column(), rootIndex());
  case MoveLeft:
  case MoveRight: {
    QScrollBar* bar = horizontalScrollBar();
    // Left and Right scroll by one step and return the current index unchanged, so the cursor
    // never moves to another cell.
    bar->setValue(bar->value() + (cursorAction == MoveLeft ? -bar->singleStep() : bar->singleStep()));
    return current;
  }
  default: return QTableView::moveCursor(cursorAction, modifiers);
  }
}

void TDetailListView::rowsInserted(const QModelIndex& parent, int start, int end) {
  QTableView::rowsInserted(parent, start, end);
  // Only an insert at row 0 can change the first row, which sets the height of all rows; rows
  // appended below it need no new measure.
  if (start == 0) updateRowHeight();
}

void TDetailListView::reset() {
  QTableView::reset();
  updateRowHeight();
}

void TDetailListView::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    updateRowHeight();
}

void TDetailListView::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  const QModelIndex current = currentIndex();
  // No frame is drawn unless the view or its viewport has focus.
  if (!current.isValid() || !(hasFocus() || viewport()->hasFocus())) return;
  QStyleOptionViewItem rowOption;
  initViewItemOption(&rowOption);
  QStyleOptionFocusRect frame;
  // This copies the shared style part (palette, state, font, direction) from the row's option into
  // the focus option.
  frame.QStyleOption::operator=(rowOption);
  frame.state |= QStyle::State_KeyboardFocusChange;
  const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
  frame.backgroundColor =
      palette().color(group, selectionModel()->isSelected(current) ? QPalette::Highlight : QPalette::Window);
  // The frame spans the header's full length, shifted by the horizontal scroll, so it covers every
  // column of the row.
  frame.rect = QRect(-header()->offset(), rowViewportPosition(current.row()), header()->length(),
                     rowHeight(current.row()));
  QPainter painter(viewport());
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void TDetailListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Both rows are repainted: the previous one loses its frame and the new one gets it.
  updateRow(previous);
  updateRow(current);
}

void TDetailListView::updateRow(const QModelIndex& index) {
  if (index.isValid())
    viewport()->update(0, rowViewportPosition(index.row()), viewport()->width(), rowHeight(index.row()));
}

int TDetailListView::contentsWidth(int column, int firstRow, int lastRow) const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // Example: with firstRow 10, lastRow 500 and 1000 rows, last = min(500, 109, 999) = 109, so 100
  // rows are measured.
  const int last = std::min({lastRow, firstRow + kRowsMeasuredForWidth - 1, model()->rowCount() - 1});
  int widest = 0;
  for (int row = std::max(firstRow, 0); row <= last; ++row) {
    const QModelIndex cell = model()->index(row, column);
    widest = std::max(widest, itemDelegateForIndex(cell)->sizeHint(option, cell).width());
  }
  return widest;
}

void TDetailListView::updateRowHeight() {
  // An empty list has no first row to measure, so the current height stays.
  if (model() == nullptr || model()->rowCount(rootIndex()) == 0) return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int height = 0;
  for (int column = 0; column < model()->columnCount(rootIndex()); ++column) {
    if (isColumnHidden(column)) continue;
    const QModelIndex cell = model()->index(0, column, rootIndex());
    height = std::max(height, itemDelegateForIndex(cell)->sizeHint(option, cell).height());
  }
  QHeaderView* rows = verticalHeader();
  // A zero height or an unchanged one returns early and skips the relayout.
  if (height <= 0 || height == rows->defaultSectionSize()) return;
  {
    // Silent: the header would say so once for every row of the list.
    const QSignalBlocker quiet(rows);
    rows->setDefaultSectionSize(height);
  }
  // The header's signals were blocked, so the view is told of the new size here.
  updateGeometries();
  viewport()->update();
}

} // namespace foliant
