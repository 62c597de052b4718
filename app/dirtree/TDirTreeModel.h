#pragma once
// The scanned tree as the rows the tree view shows: a flat list of the visible nodes in
// tree order, each row's text the node's name, its user data 1 for a folder node and 0 for
// a file node. The model keeps each node's expanded state itself, so showing a tree of 10^5
// folders fully expanded costs one walk and a vector of node ids, never an index per folder
// held by the view. Expanding or collapsing a node touches the rows of its subtree only
// (and moves the vector's tail once). A view over a finished TDirTree that it shares.

#include "output/dirtree/TDirTree.h"

#include <QAbstractListModel>
#include <QIcon>

#include <memory>
#include <vector>

namespace foliant {

class TDirTreeModel final : public QAbstractListModel {
  Q_OBJECT
public:
  explicit TDirTreeModel(QObject* parent = nullptr);

  // Shows `tree` (null: nothing) with every node expanded.
  void setTree(std::shared_ptr<const TDirTree> tree);
  [[nodiscard]] const std::shared_ptr<const TDirTree>& tree() const { return m_tree; }

  // The node shown on `row` / at `index` (kRoot for none).
  [[nodiscard]] TDirTree::NodeId nodeAt(int row) const;
  [[nodiscard]] TDirTree::NodeId nodeOf(const QModelIndex& index) const;
  // The row showing `node`, or -1 while a collapsed ancestor hides it. Linear in the rows.
  [[nodiscard]] int rowOf(TDirTree::NodeId node) const;
  // The row of the parent of the node on `row` (-1 for a top-level node). Walks up the rows
  // between the two.
  [[nodiscard]] int parentRow(int row) const;

  [[nodiscard]] int depth(int row) const;
  [[nodiscard]] bool hasChildNodes(int row) const;
  [[nodiscard]] bool isExpanded(int row) const;
  // Whether `node` is followed by a sibling (what a tree's lines are drawn from).
  [[nodiscard]] bool hasMoreSiblings(TDirTree::NodeId node) const;

  // Expanding shows the node's children, with the subtrees of those that were expanded
  // before; collapsing hides them and keeps their states. No-ops on a node without children
  // or already in that state.
  void expand(int row);
  void collapse(int row);
  // Expands the node on `row` and every node below it.
  void expandRecursively(int row);
  void expandAll();
  void collapseAll();

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // The view's keyboard search (the first row from `start` whose name starts with the typed
  // text, in any case) reads the names' bytes where they show as they are: making each
  // row's text held the window for a tenth of a second at 10^6 rows. Other searches as Qt
  // makes them.
  QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                        Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

private:
  // The rows of the subtree below `node` as the expanded states show it, appended to `rows`.
  void appendVisibleSubtree(TDirTree::NodeId node, std::vector<TDirTree::NodeId>& rows) const;
  // The number of rows below `row` that belong to its node's subtree.
  [[nodiscard]] int shownDescendants(int row) const;
  // A typed prefix with what every row's test needs of it, worked out once a search.
  struct SearchPrefix {
    explicit SearchPrefix(const QString& typed);
    QString text;
    bool ascii = true;
    char32_t foldedFirst = 0; // the first character, case-folded
  };
  // Whether the name of the node on `row` starts with `prefix` in any case.
  [[nodiscard]] bool nameStartsWith(int row, const SearchPrefix& prefix) const;
  // Rebuilds the rows from the expanded states; selection and current stay on their nodes,
  // or go to the nearest shown ancestor.
  void relayoutRows();

  std::shared_ptr<const TDirTree> m_tree;
  std::vector<TDirTree::NodeId> m_rows;
  std::vector<bool> m_expanded; // per node
  QIcon m_folderIcon;
  QIcon m_fileIcon;
};

} // namespace foliant
