#pragma once
// A check list with three states (unticked, ticked, grayed) and per-item enabled flags.

#include "prefs/CheckListModel.h"

#include <QListWidget>

namespace foliant {

class TCheckListBoxEx : public QListWidget, public CheckListModel {
  Q_OBJECT
public:
  explicit TCheckListBoxEx(const QStringList& items, QWidget* parent = nullptr);

  int itemCount() const override { return count(); }
  std::string itemText(int index) const override;
  CheckState itemState(int index) const override;
  void setItemState(int index, CheckState state) override;

  void setItemEnabled(int index, bool enabled);
  [[nodiscard]] bool itemEnabled(int index) const;
  // The list's tag: 2 for the lists that take part in the column table, 1 for the 8.3 list.
  int Tag = 0;
};

} // namespace foliant
