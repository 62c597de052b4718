/*
 * Holds a directory tree as flat nodes whose names sit in one shared buffer. addNode appends
 * nodes, and a parent must already exist, since its depth is read when its child is added. finish,
 * which runs only once, groups children by parent with a counting sort, sorts each group and
 * records the tree order. children and forEachInTreeOrder give nothing before finish, and addNode
 * throws after it.
 */
#include "output/dirtree/TDirTree.h"

#include "output/dirtree/FileTreeCompare.h"
#include "platform/fs/FileNameText.h"

#include <algorithm>
#include <stdexcept>

namespace foliant {

std::string DirTreeDisplayText(std::string_view rawName, ControlChars keep) {
  // Bytes that are no UTF-8 are shown as the listing shows them, each as its own escape.
  return PrintableText(decodeFileName(rawName), keep);
}

TDirTree::NodeId TDirTree::addNode(NodeId parent, std::string_view rawName, bool folder) {
  if (m_finished)
    throw std::logic_error("TDirTree::addNode after finish");
  // Keeps every node id below kRoot, the value that stands for the top level as a parent.
  if (m_nodes.size() >= kRoot - 1)
    throw std::length_error("directory tree: too many entries");
  Node node;
  node.nameOffset = m_names.add(rawName);
  node.nameLength = static_cast<std::uint32_t>(rawName.size());
  node.parent = parent;
  node.depth = parent == kRoot ? 0 : m_nodes[parent].depth + 1;
  node.folder = folder;
  m_nodes.push_back(node);
  return static_cast<NodeId>(m_nodes.size() - 1);
}

void TDirTree::finish() {
  if (m_finished)
    return;
  m_finished = true;
  // Counting sort of the nodes by parent: the top-level group first, then node 0's
  // children, node 1's, ... (a node's group starts at firstChild).
  for (const Node& node : m_nodes) {
    if (node.parent == kRoot)
      ++m_topLevelCount;
    else
      ++m_nodes[node.parent].childCount;
  }
  // Example: 2 top-level nodes, node 0 with 3 children and node 1 with 1 give groups starting at 2
  // for node 0, 5 for node 1 and 6 for node 2.
  std::uint32_t next = m_topLevelCount;
  for (Node& node : m_nodes) {
    node.firstChild = next;
    next += node.childCount;
  }
  // For each parent, filled counts how many slots of its group are used so far.
  std::vector<std::uint32_t> filled(m_nodes.size(), 0);
  std::uint32_t topFilled = 0;
  m_childIds.resize(m_nodes.size());
  for (NodeId id = 0; id < m_nodes.size(); ++id) {
    const NodeId parent = m_nodes[id].parent;
    if (parent == kRoot)
      m_childIds[topFilled++] = id;
    else
      m_childIds[m_nodes[parent].firstChild + filled[parent]++] = id;
  }
  // The top-level group is sorted first, then each node's group in place within m_childIds.
  sortChildren({m_childIds.data(), m_topLevelCount});
  for (const Node& node : m_nodes)
    sortChildren({m_childIds.data() + node.firstChild, node.childCount});
  // The tree order is built from the sorted groups, so it follows the display order.
  listInTreeOrder();
}

void TDirTree::listInTreeOrder() {
  m_treeOrder.reserve(m_nodes.size());
  appendSubtree(kRoot, m_treeOrder, [](NodeId) { return true; });
}

void TDirTree::sortChildren(std::span<NodeId> siblings) {
  if (siblings.empty())
    return;
  struct Keyed {
    std::wstring key;
    NodeId id;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(siblings.size());
  for (const NodeId id : siblings)
    keyed.push_back({CaselessCollationKey(displayName(id)), id});
  std::sort(keyed.begin(), keyed.end(), [this](const Keyed& a, const Keyed& b) {
    if (isFolder(a.id) != isFolder(b.id))
      return isFolder(a.id);
    if (a.key != b.key)
      return a.key < b.key;
    return rawName(a.id) < rawName(b.id); // names equal but for case: a fixed order all the same
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    siblings[i] = keyed[i].id;
    // row is the node's position among its siblings after sorting.
    m_nodes[keyed[i].id].row = static_cast<std::uint32_t>(i);
  }
}

std::string_view TDirTree::rawName(NodeId node) const {
  return m_names.view(m_nodes[node].nameOffset, m_nodes[node].nameLength);
}

std::string TDirTree::displayName(NodeId node) const { return DirTreeDisplayText(rawName(node)); }

std::string TDirTree::nameText(NodeId node, ControlChars keep) const { return DirTreeDisplayText(rawName(node), keep); }

std::span<const TDirTree::NodeId> TDirTree::children(NodeId node) const {
  // Before finish no groups exist, so every node reads as having no children.
  if (!m_finished)
    return {};
  if (node == kRoot)
    return {m_childIds.data(), m_topLevelCount};
  return {m_childIds.data() + m_nodes[node].firstChild, m_nodes[node].childCount};
}

void TDirTree::forEachInTreeOrder(const std::function<void(NodeId node, int depth)>& visit) const {
  for (const NodeId node : m_treeOrder)
    visit(node, depth(node));
}

} // namespace foliant
