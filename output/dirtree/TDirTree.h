#pragma once
// The directory tree of one scan: one node per listed entry, with the entry's name as the
// file system gave it (raw bytes), whether it is a folder node, and its parent.
//
// A tree is built by addNode() in any order of parents, then finish() groups every node's
// children and puts them in FileTreeCompare order (folders first, names without regard to
// case); after that it is read-only and may be shared between threads.
//
// Sizes: about 44 bytes per node plus the names, so 10^6 entries fit in well under 100 MB.
// Nothing here recurses: every walk keeps its own stack, so any depth is fine.

#include "platform/base/ControlChars.h"
#include "platform/fs/TNameArena.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class TDirTree {
public:
  using NodeId = std::uint32_t;
  // The parent of top-level nodes, and "no node".
  static constexpr NodeId kRoot = UINT32_MAX;

  // Adds a node below `parent` (kRoot: a top-level node). Only before finish().
  NodeId addNode(NodeId parent, std::string_view rawName, bool folder);
  // Groups and sorts the children of every node. Call once, after the last addNode().
  void finish();

  [[nodiscard]] bool empty() const { return m_nodes.empty(); }
  [[nodiscard]] std::size_t size() const { return m_nodes.size(); }

  // The name's bytes as read from the folder.
  [[nodiscard]] std::string_view rawName(NodeId node) const;
  // The name as text to show on one line (see DirTreeDisplayText).
  [[nodiscard]] std::string displayName(NodeId node) const;
  // The name as text for an output that holds what `keep` allows.
  [[nodiscard]] std::string nameText(NodeId node, ControlChars keep) const;
  // A folder node (the tree view's data 1) or a file node (data 0).
  [[nodiscard]] bool isFolder(NodeId node) const { return m_nodes[node].folder; }
  [[nodiscard]] NodeId parent(NodeId node) const { return m_nodes[node].parent; }
  // Depth below the top level (0 for a top-level node).
  [[nodiscard]] int depth(NodeId node) const { return static_cast<int>(m_nodes[node].depth); }
  // The children of `node` (kRoot: the top-level nodes) in their order. After finish().
  [[nodiscard]] std::span<const NodeId> children(NodeId node) const;
  // The position of `node` among its parent's children. After finish().
  [[nodiscard]] int row(NodeId node) const { return static_cast<int>(m_nodes[node].row); }

  // Every node in tree order (each node before its children, children in their order).
  // After finish().
  void forEachInTreeOrder(const std::function<void(NodeId node, int depth)>& visit) const;
  // The same nodes as one list, made by finish(): the rows of the tree fully expanded,
  // ready when the tree is handed to the window.
  [[nodiscard]] std::span<const NodeId> treeOrder() const { return m_treeOrder; }
  // Appends the nodes below `node` to `out` in tree order, going below a node only where
  // `descends(node)` says so (a view's expanded nodes). After finish().
  template <typename Descends>
  void appendSubtree(NodeId node, std::vector<NodeId>& out, Descends descends) const {
    // The stack holds the siblings still to visit, last one first.
    std::vector<NodeId> stack;
    const auto pushChildren = [&](NodeId parent) {
      const std::span<const NodeId> kids = children(parent);
      stack.insert(stack.end(), kids.rbegin(), kids.rend());
    };
    pushChildren(node);
    while (!stack.empty()) {
      const NodeId next = stack.back();
      stack.pop_back();
      out.push_back(next);
      if (descends(next))
        pushChildren(next);
    }
  }

private:
  struct Node {
    std::uint64_t nameOffset = 0;
    std::uint32_t nameLength = 0;
    NodeId parent = kRoot;
    std::uint32_t firstChild = 0; // index into m_childIds
    std::uint32_t childCount = 0;
    std::uint32_t row = 0;
    std::uint32_t depth = 0;
    bool folder = false;
  };

  void sortChildren(std::span<NodeId> siblings);
  void listInTreeOrder();

  std::vector<Node> m_nodes;
  TNameArena m_names;
  // Children grouped by parent: the top-level nodes first, then each node's children.
  std::vector<NodeId> m_childIds;
  std::vector<NodeId> m_treeOrder;
  std::uint32_t m_topLevelCount = 0;
  bool m_finished = false;
};

// A file name's bytes as text: ill-formed UTF-8 as the listing shows it ("\x80", see
// decodeFileName), every character that no text format can carry as U+FFFD; tabs and line breaks are kept or marked as `keep` says (a name
// holding a line break thus stays on one line wherever lines matter, and XML made from it is
// well-formed). See PrintableText.
[[nodiscard]] std::string DirTreeDisplayText(std::string_view rawName, ControlChars keep = ControlChars::MarkAll);

} // namespace foliant
