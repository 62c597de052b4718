/*
 * Presents a QListWidget as an IColumnCheckList: reads go straight to the widget's items, while
 * the program's writes run under a QSignalBlocker. m_known holds the check state last seen for
 * each row. That lets itemChanged drop changes that are not ticks and record the state before a
 * click. itemChanged sets m_current and m_beforeClick before it calls the click handler, so the
 * handler can read currentItem() and stateBeforeClick() for that click.
 */
#include "app/columns/TListWidgetColumnList.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace foliant {

// resync runs before the connect, so the states the widget already holds become the known ones and
// never count as clicks.
TListWidgetColumnList::TListWidgetColumnList(QListWidget& widget, int tag) : m_widget(widget), m_tag(tag) {
  resync();
  connect(&m_widget, &QListWidget::itemChanged, this, &TListWidgetColumnList::itemChanged);
}

QString TListWidgetColumnList::listName() const { return m_widget.objectName(); }
int TListWidgetColumnList::count() const { return m_widget.count(); }
// Rows passed to these readers must lie in 0..count()-1; unlike the setters, they do not check the
// row.
QString TListWidgetColumnList::text(int row) const { return m_widget.item(row)->text(); }
Qt::CheckState TListWidgetColumnList::state(int row) const { return m_widget.item(row)->checkState(); }
bool TListWidgetColumnList::itemEnabled(int row) const {
  return m_widget.item(row)->flags().testFlag(Qt::ItemIsEnabled);
}

void TListWidgetColumnList::resync() {
  // resize keeps existing entries and drops rows past the new count; the loop then overwrites
  // every entry with the widget's current state.
  m_known.resize(static_cast<std::size_t>(m_widget.count()));
  for (int row = 0; row < m_widget.count(); ++row) m_known[static_cast<std::size_t>(row)] = state(row);
}

void TListWidgetColumnList::setCheckState(int row, Qt::CheckState state) {
  if (row < 0 || row >= count()) return;
  {
    // The blocker is limited to this block, so it ends before the repaint below; itemChanged never
    // sees this change.
    const QSignalBlocker quiet(&m_widget);
    m_widget.item(row)->setCheckState(state);
  }
  // Recording the program's state here means a later click is compared against it. The size check
  // covers rows added since the last resync.
  if (static_cast<std::size_t>(row) < m_known.size()) m_known[static_cast<std::size_t>(row)] = state;
  m_widget.viewport()->update();  // the blocked signal would have repainted it
}

void TListWidgetColumnList::setItemEnabled(int row, bool enabled) {
  if (row < 0 || row >= count()) return;
  const QSignalBlocker quiet(&m_widget);
  QListWidgetItem* item = m_widget.item(row);
  item->setFlags(enabled ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
}

void TListWidgetColumnList::itemChanged(QListWidgetItem* item) {
  const int row = m_widget.row(item);
  if (row < 0) return;
  // A row past m_known means items were added since the last resync; every state is re-read first,
  // so the index below is in range.
  if (static_cast<std::size_t>(row) >= m_known.size()) resync();
  const Qt::CheckState now = item->checkState();
  Qt::CheckState& known = m_known[static_cast<std::size_t>(row)];
  if (now == known) return;  // a text or flag change, not a tick
  // Example: the user ticks an unchecked row 2. m_beforeClick becomes Unchecked, m_known[2]
  // becomes Checked and the handler gets 2.
  m_beforeClick = known;
  known = now;
  m_current = row;
  if (m_onClick) m_onClick(row);
}

} // namespace foliant
