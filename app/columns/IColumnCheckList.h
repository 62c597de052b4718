#pragma once
// One tri-state column check list as the column choice sees it, whatever shows it: our
// own list model (TColumnCheckList) or a list widget (TListWidgetColumnList).

#include <QString>

#include <functional>

namespace foliant {

class IColumnCheckList {
public:
  virtual ~IColumnCheckList() = default;
  [[nodiscard]] virtual QString listName() const = 0;  // "clbAudio", ...
  [[nodiscard]] virtual int tag() const = 0;           // 2: matched with the column table; 1: clb83
  [[nodiscard]] virtual int count() const = 0;
  [[nodiscard]] virtual QString text(int row) const = 0;
  [[nodiscard]] virtual Qt::CheckState state(int row) const = 0;  // PartiallyChecked: grayed
  [[nodiscard]] virtual bool itemEnabled(int row) const = 0;
  // Set by the program: raises no click.
  virtual void setCheckState(int row, Qt::CheckState state) = 0;
  virtual void setItemEnabled(int row, bool enabled) = 0;
  // The item the user last clicked, and its state before that click (to undo it).
  [[nodiscard]] virtual int currentItem() const = 0;
  [[nodiscard]] virtual Qt::CheckState stateBeforeClick() const = 0;
  // Called after each click of the user, with the clicked row.
  virtual void setClickHandler(std::function<void(int row)> handler) = 0;

  [[nodiscard]] int indexOf(const QString& itemText) const {
    for (int row = 0; row < count(); ++row) {
      if (text(row) == itemText) return row;
    }
    return -1;
  }
  [[nodiscard]] bool checked(int row) const { return state(row) == Qt::Checked; }
  [[nodiscard]] bool grayed(int row) const { return state(row) == Qt::PartiallyChecked; }
  void setChecked(int row, bool on) { setCheckState(row, on ? Qt::Checked : Qt::Unchecked); }
};

} // namespace foliant
