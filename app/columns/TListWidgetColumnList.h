#pragma once
// A check list widget (a QListWidget of checkable items, such as the main window's
// TCheckListBoxEx) seen as a column check list. The widget reports every change of a check
// state, the program's own too; the program's changes are made under a signal blocker, so
// only the user's clicks reach the click handler.

#include <QObject>
#include <QString>

#include <vector>

#include "app/columns/IColumnCheckList.h"

class QListWidget;
class QListWidgetItem;

namespace foliant {

class TListWidgetColumnList : public QObject, public IColumnCheckList {
  Q_OBJECT
public:
  // `widget` must outlive this object; `tag` as the list's Tag.
  TListWidgetColumnList(QListWidget& widget, int tag);

  [[nodiscard]] QString listName() const override;
  [[nodiscard]] int tag() const override { return m_tag; }
  [[nodiscard]] int count() const override;
  [[nodiscard]] QString text(int row) const override;
  [[nodiscard]] Qt::CheckState state(int row) const override;
  [[nodiscard]] bool itemEnabled(int row) const override;
  void setCheckState(int row, Qt::CheckState state) override;
  void setItemEnabled(int row, bool enabled) override;
  [[nodiscard]] int currentItem() const override { return m_current; }
  [[nodiscard]] Qt::CheckState stateBeforeClick() const override { return m_beforeClick; }
  void setClickHandler(std::function<void(int row)> handler) override { m_onClick = std::move(handler); }
  // Takes the widget's states as they are now, after the program set them without a
  // blocker (the settings file's restore): they were no clicks.
  void resync();

private:
  void itemChanged(QListWidgetItem* item);

  QListWidget& m_widget;
  int m_tag;
  std::vector<Qt::CheckState> m_known;  // the states last seen, to tell a click's before-state
  int m_current = -1;
  Qt::CheckState m_beforeClick = Qt::Unchecked;
  std::function<void(int)> m_onClick;
};

} // namespace foliant
