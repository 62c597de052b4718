#include "app/dirtree/TDirTreeModel.h"

#include <QApplication>
#include <QStyle>

namespace foliant {

TDirTreeModel::TDirTreeModel(QObject* parent)
    : QAbstractItemModel(parent), m_folderIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      m_fileIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon)) {}

void TDirTreeModel::setTree(std::shared_ptr<const TDirTree> tree) {
  beginResetModel();
  m_tree = std::move(tree);
  endResetModel();
}

// An index's internal id is its node; the top level is the parent of the top-level nodes.
TDirTree::NodeId TDirTreeModel::nodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TDirTree::NodeId>(index.internalId()) : TDirTree::kRoot;
}

QModelIndex TDirTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (!m_tree || column != 0 || row < 0)
    return {};
  const auto children = m_tree->children(nodeOf(parent));
  if (static_cast<std::size_t>(row) >= children.size())
    return {};
  return createIndex(row, 0, static_cast<quintptr>(children[static_cast<std::size_t>(row)]));
}

QModelIndex TDirTreeModel::parent(const QModelIndex& child) const {
  if (!m_tree || !child.isValid())
    return {};
  const TDirTree::NodeId parent = m_tree->parent(nodeOf(child));
  if (parent == TDirTree::kRoot)
    return {};
  return createIndex(m_tree->row(parent), 0, static_cast<quintptr>(parent));
}

int TDirTreeModel::rowCount(const QModelIndex& parent) const {
  if (!m_tree || parent.column() > 0)
    return 0;
  return static_cast<int>(m_tree->children(nodeOf(parent)).size());
}

int TDirTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TDirTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TDirTreeModel::data(const QModelIndex& index, int role) const {
  if (!m_tree || !index.isValid())
    return {};
  const TDirTree::NodeId node = nodeOf(index);
  switch (role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole:
    return QString::fromStdString(m_tree->displayName(node));
  case Qt::DecorationRole:
    return m_tree->isFolder(node) ? m_folderIcon : m_fileIcon;
  case Qt::UserRole:
    return m_tree->isFolder(node) ? 1 : 0;
  default:
    return {};
  }
}

} // namespace foliant
