#pragma once
// The shell list's model: the entries of a virtual folder (Trash, Recent, Computer, Fonts,
// a ZIP file) with the columns Name, In Folder, Size, Item Type and Date modified.

#include <QAbstractTableModel>

#include <vector>

#include "platform/fs/TShellItem.h"

namespace foliant {

class TShellListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TShellListModel(QObject* parent = nullptr);

  void setItems(std::vector<TShellItem> items);
  void clear() { setItems({}); }
  [[nodiscard]] const TShellItem& item(int row) const { return m_items[static_cast<std::size_t>(row)]; }
  [[nodiscard]] QString cellText(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
  std::vector<TShellItem> m_items;
};

} // namespace foliant
