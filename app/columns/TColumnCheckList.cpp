/*
 * Implements the tri-state check list as a flat Qt list model. Program changes go through
 * setCheckState and setItemEnabled, which emit dataChanged so attached views repaint, and they
 * never call the click handler. A view's edit arrives in setData, which records the prior state
 * and the current row, forces a two-state tick, and only then calls the handler. storedStates and
 * restoreStates convert to and from the 0/1/2 integers of the settings file.
 */
#include "app/columns/TColumnCheckList.h"

#include <algorithm>

namespace foliant {

TColumnCheckList::TColumnCheckList(QString objectName, QString panelCaption, int tag, const QStringList& items,
                                   QObject* parent)
    : QAbstractListModel(parent), m_caption(std::move(panelCaption)), m_tag(tag) {
  setObjectName(objectName);
  for (const QString& text : items) m_items.push_back({text});
}

void TColumnCheckList::setCheckState(int row, Qt::CheckState state) {
  // Out-of-range rows are ignored. An unchanged state emits nothing, so restoring the same values
  // again does not notify views.
  if (row < 0 || row >= count() || m_items[static_cast<std::size_t>(row)].state == state) return;
  m_items[static_cast<std::size_t>(row)].state = state;
  const QModelIndex i = index(row);
  emit dataChanged(i, i, {Qt::CheckStateRole});
}

void TColumnCheckList::setItemEnabled(int row, bool enabled) {
  if (row < 0 || row >= count()) return;
  m_items[static_cast<std::size_t>(row)].enabled = enabled;
  const QModelIndex i = index(row);
  // No roles are listed, which tells views any role may have changed; flags depend on the enabled
  // flag too.
  emit dataChanged(i, i);
}

std::vector<int> TColumnCheckList::storedStates() const {
  std::vector<int> states;
  for (const Item& item : m_items) {
    // Example: {Checked, PartiallyChecked, Unchecked} becomes {1, 2, 0}.
    states.push_back(item.state == Qt::Checked ? 1 : item.state == Qt::PartiallyChecked ? 2 : 0);
  }
  return states;
}

void TColumnCheckList::restoreStates(const std::vector<int>& states) {
  const std::size_t n = std::min(states.size(), m_items.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Any other stored value, such as 5 or -1, reads back as unchecked.
    const int s = states[i];
    setCheckState(static_cast<int>(i), s == 1 ? Qt::Checked : s == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
  }
}

int TColumnCheckList::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent index has no child rows.
  return parent.isValid() ? 0 : count();
}

QVariant TColumnCheckList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const Item& item = m_items[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) return item.text;
  if (role == Qt::CheckStateRole) return static_cast<int>(item.state);
  return {};
}

bool TColumnCheckList::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= count()) return false;
  const int row = index.row();
  // A disabled item, such as the grayed "Name" in clbItems, refuses the edit before any state or
  // current row changes.
  if (!itemEnabled(row)) return false;
  // A click moves between ticked and unticked; only the program sets the grayed state.
  const auto wanted = static_cast<Qt::CheckState>(value.toInt());
  // The earlier state is kept so the handler can roll the tick back through stateBeforeClick.
  // Example: a view asks for Checked on a grayed item; the item becomes Checked and
  // stateBeforeClick returns PartiallyChecked.
  m_beforeClick = state(row);
  setCheckState(row, wanted == Qt::Checked ? Qt::Checked : Qt::Unchecked);
  m_current = row;
  // The handler runs after the new state and m_current are set, so it can read currentItem and may
  // call setCheckState to undo the tick.
  if (m_onClick) m_onClick(row);
  return true;
}

Qt::ItemFlags TColumnCheckList::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= count()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
  // Without ItemIsEnabled, views draw the item disabled and send no edits for it.
  if (itemEnabled(index.row())) f |= Qt::ItemIsEnabled;
  return f;
}

} // namespace foliant
