/*
 * Keeps two pieces of state over the shared tree: m_rows, the node ids of the visible rows in tree
 * order, and m_expanded, one flag per node id. Because rows follow tree order, a node's shown
 * descendants are the run of deeper rows just below it. collapse erases that run, and expand
 * splices in the rows the flags allow. expandAll and collapseAll instead set every flag and
 * rebuild all rows in one layout change, moving persistent indexes by node.
 */
#include "app/dirtree/TDirTreeModel.h"

#include "platform/base/Utf8.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace foliant {

using NodeId = TDirTree::NodeId;

TDirTreeModel::TDirTreeModel(QObject* parent)
    : QAbstractListModel(parent), m_folderIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      m_fileIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon)) {}

void TDirTreeModel::setTree(std::shared_ptr<const TDirTree> tree) {
  beginResetModel();
  m_tree = std::move(tree);
  m_rows.clear();
  m_expanded.assign(m_tree ? m_tree->size() : 0, true);
  // Fully expanded, the rows are the tree's order, listed on the worker that made the tree.
  if (m_tree)
    m_rows.assign(m_tree->treeOrder().begin(), m_tree->treeOrder().end());
  endResetModel();
}

// Any row outside m_rows, such as -1 or rowCount(), yields kRoot, which the other members treat as
// no node.
NodeId TDirTreeModel::nodeAt(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < m_rows.size() ? m_rows[static_cast<std::size_t>(row)]
                                                                     : TDirTree::kRoot;
}

NodeId TDirTreeModel::nodeOf(const QModelIndex& index) const {
  return index.isValid() && index.model() == this ? nodeAt(index.row()) : TDirTree::kRoot;
}

int TDirTreeModel::rowOf(NodeId node) const {
  const auto found = std::find(m_rows.begin(), m_rows.end(), node);
  return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

// For rows whose depths are 1,2,3,2, row 3 walks past row 2 (depth 3) and row 1 (depth 2) to row
// 0, the first of smaller depth.
int TDirTreeModel::parentRow(int row) const {
  const NodeId node = nodeAt(row);
  if (node == TDirTree::kRoot || m_tree->parent(node) == TDirTree::kRoot)
    return -1;
  // The parent is the nearest row above of smaller depth.
  const int depthHere = m_tree->depth(node);
  for (int above = row - 1; above >= 0; --above)
    if (m_tree->depth(m_rows[static_cast<std::size_t>(above)]) < depthHere)
      return above;
  return -1;
}

int TDirTreeModel::depth(int row) const {
  const NodeId node = nodeAt(row);
  return node == TDirTree::kRoot ? 0 : m_tree->depth(node);
}

bool TDirTreeModel::hasChildNodes(int row) const {
  const NodeId node = nodeAt(row);
  return node != TDirTree::kRoot && !m_tree->children(node).empty();
}

// Every flag starts true, so a childless node is reported collapsed by its lack of children, not
// by its flag.
bool TDirTreeModel::isExpanded(int row) const { return hasChildNodes(row) && m_expanded[nodeAt(row)]; }

// The node's position among its parent's children plus one, against their count: the last of three
// children gives 3 < 3, false.
bool TDirTreeModel::hasMoreSiblings(NodeId node) const {
  return static_cast<std::size_t>(m_tree->row(node)) + 1 < m_tree->children(m_tree->parent(node)).size();
}

void TDirTreeModel::appendVisibleSubtree(NodeId node, std::vector<NodeId>& rows) const {
  m_tree->appendSubtree(node, rows, [this](NodeId next) { return bool(m_expanded[next]); });
}

// For depths 1,2,3,2,1 starting at row 0, end stops at row 4, so three rows are counted.
int TDirTreeModel::shownDescendants(int row) const {
  const int depthHere = depth(row);
  std::size_t end = static_cast<std::size_t>(row) + 1;
  while (end < m_rows.size() && m_tree->depth(m_rows[end]) > depthHere)
    ++end;
  return static_cast<int>(end - static_cast<std::size_t>(row) - 1);
}

// Only the expanded node's flag changes, so descendants reappear in the states they had when
// collapsed, as one inserted block after row.
void TDirTreeModel::expand(int row) {
  if (!hasChildNodes(row) || isExpanded(row))
    return;
  const NodeId node = nodeAt(row);
  m_expanded[node] = true;
  std::vector<NodeId> shown;
  appendVisibleSubtree(node, shown);
  beginInsertRows({}, row + 1, row + static_cast<int>(shown.size()));
  m_rows.insert(m_rows.begin() + row + 1, shown.begin(), shown.end());
  endInsertRows();
}

// The flag is cleared even when no rows are shown below, and an empty run returns early, since
// beginRemoveRows would get a last row before its first.
void TDirTreeModel::collapse(int row) {
  if (!isExpanded(row))
    return;
  m_expanded[nodeAt(row)] = false;
  const int hidden = shownDescendants(row);
  if (hidden == 0)
    return;
  beginRemoveRows({}, row + 1, row + hidden);
  m_rows.erase(m_rows.begin() + row + 1, m_rows.begin() + row + 1 + hidden);
  endRemoveRows();
}

// Collapsing first removes the old rows, and clearing the node's own flag afterwards keeps expand
// from returning early. The whole subtree then goes in as one insert.
void TDirTreeModel::expandRecursively(int row) {
  if (!hasChildNodes(row))
    return;
  collapse(row);
  // Every node below it, walked once.
  std::vector<NodeId> stack{nodeAt(row)};
  while (!stack.empty()) {
    const NodeId node = stack.back();
    stack.pop_back();
    m_expanded[node] = true;
    const std::span<const NodeId> kids = m_tree->children(node);
    stack.insert(stack.end(), kids.begin(), kids.end());
  }
  m_expanded[nodeAt(row)] = false;
  expand(row);
}

void TDirTreeModel::expandAll() {
  std::fill(m_expanded.begin(), m_expanded.end(), true);
  relayoutRows();
}

void TDirTreeModel::collapseAll() {
  std::fill(m_expanded.begin(), m_expanded.end(), false);
  relayoutRows();
}

// A layout change, unlike a reset, lets the selection and current index survive, so each
// persistent index is noted by node before m_rows is rebuilt.
void TDirTreeModel::relayoutRows() {
  if (!m_tree)
    return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The few persistent indexes (selection, current) follow their nodes.
  const QModelIndexList before = persistentIndexList();
  std::vector<NodeId> nodesBefore;
  nodesBefore.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& old : before)
    nodesBefore.push_back(nodeOf(old));
  m_rows.clear();
  appendVisibleSubtree(TDirTree::kRoot, m_rows);
  if (!before.isEmpty()) {
    // Built once so that each persistent index finds its new row directly, without rowOf's linear
    // search.
    std::vector<int> rowOfNode(m_tree->size(), -1);
    for (std::size_t row = 0; row < m_rows.size(); ++row)
      rowOfNode[m_rows[row]] = static_cast<int>(row);
    QModelIndexList after;
    after.reserve(before.size());
    for (NodeId node : nodesBefore) {
      // A node now hidden climbs to its nearest shown ancestor; reaching kRoot gives an invalid
      // index.
      while (node != TDirTree::kRoot && rowOfNode[node] < 0)
        node = m_tree->parent(node);
      after.push_back(node == TDirTree::kRoot ? QModelIndex() : index(rowOfNode[node]));
    }
    changePersistentIndexList(before, after);
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// A flat list: only the invisible root has rows.
int TDirTreeModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TDirTreeModel::data(const QModelIndex& index, int role) const {
  const NodeId node = nodeOf(index);
  if (node == TDirTree::kRoot)
    return {};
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

// The ascii flag lets each row compare bytes directly. foldedFirst joins a leading surrogate pair
// into one code point before folding it.
TDirTreeModel::SearchPrefix::SearchPrefix(const QString& typed)
    : text(typed), ascii(std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 0x80; })) {
  if (!typed.isEmpty())
    foldedFirst = QChar::toCaseFolded(typed[0].isHighSurrogate() && typed.size() > 1
                                          ? QChar::surrogateToUcs4(typed[0], typed[1])
                                          : char32_t{typed[0].unicode()});
}

bool TDirTreeModel::nameStartsWith(int row, const SearchPrefix& prefix) const {
  const NodeId node = nodeAt(row);
  const std::string_view raw = m_tree->rawName(node);
  const auto length = static_cast<std::size_t>(prefix.text.size());
  // A name's printable ASCII characters show as they are (a backslash may begin an escape).
  const auto shownAsIs = [](char byte) { return byte >= 0x20 && byte < 0x7F && byte != '\\'; };
  // Where both the prefix and the name's first bytes are printable ASCII other than backslash, the
  // display name equals those bytes, so prefix "ab" matches raw "ABc.txt" byte by byte.
  if (prefix.ascii && raw.size() >= length &&
      std::all_of(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(length), shownAsIs)) {
    for (std::size_t i = 0; i < length; ++i)
      if (QChar::toCaseFolded(static_cast<char16_t>(static_cast<unsigned char>(raw[i]))) !=
          QChar::toCaseFolded(prefix.text[static_cast<qsizetype>(i)].unicode()))
        return false;
    return true;
  }
  // Other prefixes: a name whose first character shows as it is and differs is passed over
  // without making its text (at 10^6 rows that took a quarter of a second a key), and one
  // whose first byte is such an ASCII character without decoding it either.
  if (!raw.empty() && !prefix.text.isEmpty()) {
    const auto lead = static_cast<unsigned char>(raw.front());
    if (lead < 0x80) {
      // A space or control lead byte cannot rule a name out here; it goes on to the full
      // comparison.
      if (lead > 0x20 && lead < 0x7F && lead != '\\' &&
          char32_t{QChar::toCaseFolded(static_cast<char16_t>(lead))} != prefix.foldedFirst)
        return false;
    } else {
      // Only a valid code point at least 0xA0, outside 0x2000 to 0x206F and below 0xFE00 is
      // compared directly. Any other goes on to the full comparison.
      const utf8::Step first = utf8::decode(raw);
      const char32_t shown = first.codePoint;
      const bool ordinary = first.valid && shown >= 0xA0 && !(shown >= 0x2000 && shown < 0x2070) && shown < 0xFE00;
      if (ordinary && QChar::toCaseFolded(shown) != prefix.foldedFirst)
        return false;
    }
  }
  // The slow path builds the display name and compares it case-insensitively.
  return QString::fromStdString(m_tree->displayName(node)).startsWith(prefix.text, Qt::CaseInsensitive);
}

QModelIndexList TDirTreeModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                     Qt::MatchFlags flags) const {
  // Only a search of this shape takes the fast path: display role, one hit, StartsWith with or
  // without Wrap, a string value and a valid start in this model.
  const bool keyboardSearch = role == Qt::DisplayRole && hits == 1 && (flags & ~Qt::MatchWrap) == Qt::MatchStartsWith &&
                              value.typeId() == QMetaType::QString && start.isValid() && start.model() == this;
  if (!keyboardSearch)
    return QAbstractListModel::match(start, role, value, hits, flags);
  const SearchPrefix prefix(value.toString());
  const int rows = rowCount();
  const int first = start.row();
  // With 10 rows and start row 7, wrapping checks rows 7, 8, 9, then 0 to 6 through the modulo;
  // without wrap only 7, 8 and 9 are checked.
  const int searched = flags.testFlag(Qt::MatchWrap) ? rows : rows - first;
  for (int step = 0; step < searched; ++step) {
    const int row = (first + step) % rows;
    if (nameStartsWith(row, prefix))
      return {index(row)};
  }
  return {};
}

} // namespace foliant
