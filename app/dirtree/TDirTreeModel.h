#pragma once
// The scanned tree as a Qt item model: one item per node, its text the node's name, its
// user data 1 for a folder node and 0 for a file node. A view over a finished TDirTree that
// it shares; nothing is copied per node.

#include "output/dirtree/TDirTree.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>

namespace foliant {

class TDirTreeModel final : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit TDirTreeModel(QObject* parent = nullptr);

  // Shows `tree` (null: nothing).
  void setTree(std::shared_ptr<const TDirTree> tree);
  [[nodiscard]] const std::shared_ptr<const TDirTree>& tree() const { return m_tree; }
  [[nodiscard]] TDirTree::NodeId nodeOf(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;

private:
  std::shared_ptr<const TDirTree> m_tree;
  QIcon m_folderIcon;
  QIcon m_fileIcon;
};

} // namespace foliant
