/*
 * Makes a QListWidget answer the CheckListModel interface by row, mapping Qt's partially checked
 * state to Grayed and back. The constructor makes every item checkable, enabled and unticked.
 * Enabling touches only the item's enabled flag, so a disabled item keeps its check state. Each
 * method takes `index` as an existing row, since the item found there is used without a check.
 */
#include "app/TCheckListBoxEx.h"

namespace foliant {

TCheckListBoxEx::TCheckListBoxEx(const QStringList& items, QWidget* parent) : QListWidget(parent) {
  for (const QString& text : items) {
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
}

std::string TCheckListBoxEx::itemText(int index) const { return item(index)->text().toStdString(); }

CheckState TCheckListBoxEx::itemState(int index) const {
  // Any Qt state other than Checked or PartiallyChecked reads as Unchecked.
  switch (item(index)->checkState()) {
  case Qt::Checked:
    return CheckState::Checked;
  case Qt::PartiallyChecked:
    return CheckState::Grayed;
  default:
    return CheckState::Unchecked;
  }
}

void TCheckListBoxEx::setItemState(int index, CheckState state) {
  const Qt::CheckState qtState = state == CheckState::Checked  ? Qt::Checked
                                 : state == CheckState::Grayed ? Qt::PartiallyChecked
                                                               : Qt::Unchecked;
  item(index)->setCheckState(qtState);
}

void TCheckListBoxEx::setItemEnabled(int index, bool enabled) {
  QListWidgetItem* entry = item(index);
  // Only the ItemIsEnabled bit changes; the checkable and selectable flags stay as they were.
  entry->setFlags(enabled ? entry->flags() | Qt::ItemIsEnabled : entry->flags() & ~Qt::ItemIsEnabled);
}

bool TCheckListBoxEx::itemEnabled(int index) const { return item(index)->flags().testFlag(Qt::ItemIsEnabled); }

} // namespace foliant
