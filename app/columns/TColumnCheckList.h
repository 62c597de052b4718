#pragma once
// One tri-state column check list (clbItems, clb83, clbGeneral, ...) as a plain list model:
// items with a text, a check state (Unchecked, Checked, or PartiallyChecked for grayed) and
// an enabled flag, plus the list's tag and current item. A view's tick comes in through
// setData and is announced by itemClicked; ticks set by the program (setCheckState) are
// never announced, so one list can follow another without running its handler.

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <vector>

namespace foliant {

class TColumnCheckList : public QAbstractListModel {
  Q_OBJECT
public:
  TColumnCheckList(QString objectName, QString panelCaption, int tag, const QStringList& items,
                   QObject* parent = nullptr);

  [[nodiscard]] const QString& panelCaption() const { return m_caption; }
  [[nodiscard]] int tag() const { return m_tag; }
  [[nodiscard]] int count() const { return static_cast<int>(m_items.size()); }
  [[nodiscard]] QString text(int row) const { return m_items[static_cast<std::size_t>(row)].text; }
  [[nodiscard]] int indexOf(const QString& text) const;  // -1 when absent
  [[nodiscard]] Qt::CheckState state(int row) const { return m_items[static_cast<std::size_t>(row)].state; }
  [[nodiscard]] bool checked(int row) const { return state(row) == Qt::Checked; }
  [[nodiscard]] bool grayed(int row) const { return state(row) == Qt::PartiallyChecked; }
  [[nodiscard]] bool itemEnabled(int row) const { return m_items[static_cast<std::size_t>(row)].enabled; }
  [[nodiscard]] int currentItem() const { return m_current; }
  // The state the current item had before the last click, for undoing a refused click.
  [[nodiscard]] Qt::CheckState stateBeforeClick() const { return m_beforeClick; }

  void setCheckState(int row, Qt::CheckState state);
  void setChecked(int row, bool checked) { setCheckState(row, checked ? Qt::Checked : Qt::Unchecked); }
  void setItemEnabled(int row, bool enabled);
  void setCurrentItem(int row) { m_current = row; }

  // The states as the settings file keeps them: 0 unchecked, 1 checked, 2 grayed.
  [[nodiscard]] std::vector<int> storedStates() const;
  // Applies stored states by index, up to the shorter of the two lists.
  void restoreStates(const std::vector<int>& states);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
  // The user ticked or unticked `row` (it is the current item now).
  void itemClicked(TColumnCheckList* list, int row);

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
};

} // namespace foliant
