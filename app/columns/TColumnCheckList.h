#pragma once
// One tri-state column check list (clbItems, clb83, clbGeneral, ...) as a plain list model:
// items with a text, a check state (Unchecked, Checked, or PartiallyChecked for grayed) and
// an enabled flag, plus the list's tag and current item. A view's tick comes in through
// setData and goes to the click handler; ticks set by the program (setCheckState) do not,
// so one list can follow another without running its handler.

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <vector>

#include "app/columns/IColumnCheckList.h"

namespace foliant {

class TColumnCheckList : public QAbstractListModel, public IColumnCheckList {
  Q_OBJECT
public:
  TColumnCheckList(QString objectName, QString panelCaption, int tag, const QStringList& items,
                   QObject* parent = nullptr);

  [[nodiscard]] const QString& panelCaption() const { return m_caption; }
  [[nodiscard]] QString listName() const override { return objectName(); }
  [[nodiscard]] int tag() const override { return m_tag; }
  [[nodiscard]] int count() const override { return static_cast<int>(m_items.size()); }
  [[nodiscard]] QString text(int row) const override { return m_items[static_cast<std::size_t>(row)].text; }
  [[nodiscard]] Qt::CheckState state(int row) const override { return m_items[static_cast<std::size_t>(row)].state; }
  [[nodiscard]] bool itemEnabled(int row) const override { return m_items[static_cast<std::size_t>(row)].enabled; }
  [[nodiscard]] int currentItem() const override { return m_current; }
  [[nodiscard]] Qt::CheckState stateBeforeClick() const override { return m_beforeClick; }

  void setCheckState(int row, Qt::CheckState state) override;
  void setItemEnabled(int row, bool enabled) override;
  void setClickHandler(std::function<void(int row)> handler) override { m_onClick = std::move(handler); }

  // The states as the settings file keeps them: 0 unchecked, 1 checked, 2 grayed.
  [[nodiscard]] std::vector<int> storedStates() const;
  // Applies stored states by index, up to the shorter of the two lists.
  void restoreStates(const std::vector<int>& states);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  struct Item {
    QString text;
    Qt::CheckState state = Qt::Unchecked;
    bool enabled = true;
  };
  QString m_caption;
  int m_tag;
  std::vector<Item> m_items;
  int m_current = -1;
  Qt::CheckState m_beforeClick = Qt::Unchecked;
  std::function<void(int)> m_onClick;
};

} // namespace foliant
