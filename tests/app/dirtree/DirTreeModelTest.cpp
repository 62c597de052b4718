// The Dir Tree view's flat rows: after each expand and collapse they are what a plain
// recursive walk of the tree shows for the same expanded nodes, in order and depth, and the
// model's signals stay consistent (Qt's model tester).
#include "app/dirtree/TDirTreeModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace foliant {
namespace {

using NodeId = TDirTree::NodeId;

//   Alpha/ { Inner/ { Deep/ { three.txt }, two.txt }, Empty/, one.txt }
//   beta/ { x.txt }
//   a.txt
std::shared_ptr<TDirTree> SampleTree(std::map<std::string, NodeId>& ids) {
  auto tree = std::make_shared<TDirTree>();
  const auto add = [&](const std::string& parent, const std::string& name, bool folder) {
    // Parents must be added before their children, because `ids.at` throws `std::out_of_range` for
    // a name not yet added. An empty parent name means the root. Names are map keys, so each must
    // be unique in the sample.
    ids[name] = tree->addNode(parent.empty() ? TDirTree::kRoot : ids.at(parent), name, folder);
  };
  // Nodes go in with a file first and a lowercase folder before "Alpha". The check that "Alpha" is
  // the first shown row therefore tests the model's ordering, not the insertion order.
  add("", "a.txt", false);
  add("", "beta", true);
  add("", "Alpha", true);
  add("beta", "x.txt", false);
  add("Alpha", "one.txt", false);
  add("Alpha", "Inner", true);
  add("Alpha", "Empty", true);
  add("Inner", "two.txt", false);
  add("Inner", "Deep", true);
  add("Deep", "three.txt", false);
  tree->finish();
  return tree;
}

// The rows as "depth name", by a recursive walk that enters the nodes of `expanded`.
std::vector<std::string> WalkedRows(const TDirTree& tree, const std::set<NodeId>& expanded) {
  std::vector<std::string> rows;
  // `std::function` lets the lambda call itself. The walk starts at the root whatever `expanded`
  // holds, and it descends only into members of `expanded`. A member under a collapsed ancestor is
  // never reached, so its rows stay hidden.
  std::function<void(NodeId)> walk = [&](NodeId parent) {
    for (const NodeId node : tree.children(parent)) {
      rows.push_back(std::to_string(tree.depth(node)) + " " + tree.displayName(node));
      if (expanded.contains(node))
        walk(node);
    }
  };
  walk(TDirTree::kRoot);
  return rows;
}

// This reads the same "depth name" form straight from the model: depth from `depth(row)`, name
// from the display role.
std::vector<std::string> ShownRows(const TDirTreeModel& model) {
  std::vector<std::string> rows;
  for (int row = 0; row < model.rowCount(); ++row)
    rows.push_back(std::to_string(model.depth(row)) + " " + model.index(row).data().toString().toStdString());
  return rows;
}

TEST(DirTreeModel, ExpandAndCollapseShowWhatARecursiveWalkShows) {
  std::map<std::string, NodeId> ids;
  const std::shared_ptr<TDirTree> tree = SampleTree(ids);
  TDirTreeModel model;
  // Fatal mode aborts the test on the first inconsistent signal or answer. Creating the tester
  // before `setTree` means the reset that loads the tree is checked too.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setTree(tree);

  std::set<NodeId> expanded;
  // This inserts the node and every descendant, files included. Files in the set change nothing,
  // because the walk only descends through children and the `isExpanded` check also requires
  // children.
  const std::function<void(NodeId)> expandBelow = [&](NodeId node) {
    expanded.insert(node);
    for (const NodeId child : tree->children(node))
      expandBelow(child);
  };
  expandBelow(TDirTree::kRoot);
  ASSERT_EQ(ShownRows(model), WalkedRows(*tree, expanded)) << "a new tree is shown fully expanded";
  ASSERT_EQ(ShownRows(model).front(), "0 Alpha") << "folders first, names without case";

  enum Step { Expand, Collapse, ExpandRecursively, ExpandAll, CollapseAll };
  const struct {
    Step step;
    const char* node;
    const char* what;
  } steps[] = {
      {Collapse, "Deep", "collapse a leaf folder"},
      {Collapse, "Alpha", "collapse the parent of an expanded child"},
      {Expand, "Alpha", "expand it again: Inner shows expanded, Deep collapsed"},
      {Collapse, "Inner", "collapse a middle folder"},
      {Collapse, "Inner", "collapse it twice"},
      {Expand, "Empty", "expand a folder without children"},
      {Expand, "a.txt", "expand a file"},
      {Collapse, "beta", "collapse the last folder"},
      {ExpandRecursively, "Alpha", "expand a subtree"},
      {CollapseAll, "", "collapse all"},
      {Expand, "beta", "expand one top-level folder"},
      {Expand, "Alpha", "expand the other: its children's states were kept"},
      {ExpandAll, "", "expand all"},
  };
  for (const auto& step : steps) {
    // An empty node name stands for the root, used by the expand-all and collapse-all steps. Only
    // real nodes must have a shown row.
    const NodeId node = *step.node ? ids.at(step.node) : TDirTree::kRoot;
    const int row = model.rowOf(node);
    if (node != TDirTree::kRoot) {
      ASSERT_GE(row, 0) << step.what;
    }
    switch (step.step) {
    case Expand:
      model.expand(row);
      // Expanding a childless node ("Empty", "a.txt") leaves the expected set alone, so the model
      // must not report it as expanded.
      if (!tree->children(node).empty())
        expanded.insert(node);
      break;
    case Collapse:
      model.collapse(row);
      // Only this node leaves the set, and its descendants keep their entries. Example: after
      // "Deep" and then "Alpha" are collapsed, expanding "Alpha" again shows "Inner" expanded and
      // "Deep" collapsed.
      expanded.erase(node);
      break;
    case ExpandRecursively:
      model.expandRecursively(row);
      expandBelow(node);
      break;
    case ExpandAll:
      model.expandAll();
      expandBelow(TDirTree::kRoot);
      break;
    case CollapseAll:
      model.collapseAll();
      expanded.clear();
      break;
    }
    EXPECT_EQ(ShownRows(model), WalkedRows(*tree, expanded)) << step.what;
    for (int shown = 0; shown < model.rowCount(); ++shown) {
      const NodeId at = model.nodeAt(shown);
      // A row counts as expanded only if it was expanded and has children. Top-level rows give
      // `parentRow` < 0, which must match the tree parent `kRoot`.
      EXPECT_EQ(model.isExpanded(shown), expanded.contains(at) && !tree->children(at).empty()) << step.what;
      const int parent = model.parentRow(shown);
      EXPECT_EQ(parent < 0 ? TDirTree::kRoot : model.nodeAt(parent), tree->parent(at)) << step.what;
    }
  }
}

TEST(DirTreeModel, CollapseAllKeepsSelectionOnTheNearestShownAncestor) {
  std::map<std::string, NodeId> ids;
  TDirTreeModel model;
  model.setTree(SampleTree(ids));
  // Persistent indexes are taken while the tree is fully expanded. After `collapseAll`, the index
  // on "three.txt" moves to its shown top-level ancestor "Alpha", while "beta" keeps its own node.
  const QPersistentModelIndex three = model.index(model.rowOf(ids.at("three.txt")));
  const QPersistentModelIndex beta = model.index(model.rowOf(ids.at("beta")));
  model.collapseAll();
  EXPECT_EQ(model.nodeOf(three), ids.at("Alpha"));
  EXPECT_EQ(model.nodeOf(beta), ids.at("beta"));
  model.expandAll();
  EXPECT_EQ(model.nodeOf(beta), ids.at("beta"));
  // After `expandAll`, the row below "beta" must be its only child, "x.txt".
  EXPECT_EQ(model.nodeOf(model.index(beta.row() + 1)), ids.at("x.txt"));

  // With no tree, the model has no rows, and `nodeAt` for a missing row answers `kRoot`.
  model.setTree(nullptr);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.nodeAt(0), TDirTree::kRoot);
}

// The keyboard search's quick reading of the names finds what Qt's own search of the shown
// texts finds: any case, from the start row on, with and without wrapping, also where a
// name's bytes show otherwise (ill-formed UTF-8, a line break, a backslash, characters
// whose case folds to ASCII).
TEST(DirTreeModel, KeyboardSearchFindsWhatTheShownTextsMatch) {
  auto tree = std::make_shared<TDirTree>();
  // All names are files under the root, so the shown row order comes from the model's sorting.
  for (const char* name : {"alpha", "Alpha2", "beta", "b\x80" "ad", "b\x80", "back\\slash", "line\nbreak",
                           "\xC3\x89" "clair", "\xC3\xA9" "cole", "\xE2\x84\xAA" "elvin", "kilo", "x"})
    tree->addNode(TDirTree::kRoot, name, false);
  tree->finish();
  TDirTreeModel model;
  model.setTree(tree);
  // "alpha2x", "xy" and "zzz" match no name, so both searches must also agree on an empty result.
  const QStringList prefixes{"",        "a",      "AL",          "alpha2x", "b",        "B\\x8", "b\\x80a",
                             "back\\", "line",   "line\u2424", "\u00E9", "\u00C9C", "k",       "KE",
                             "\u212A",  "x",      "xy",          "zzz"};
  for (const QString& prefix : prefixes)
    for (int start = 0; start < model.rowCount(); ++start)
      for (const Qt::MatchFlags flags : {Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap), Qt::MatchFlags(Qt::MatchStartsWith)}) {
        const QModelIndex from = model.index(start);
        // The qualified call runs the base class's generic search over `data()`, which serves as
        // the reference for the model's own `match`.
        EXPECT_EQ(model.match(from, Qt::DisplayRole, prefix, 1, flags),
                  model.QAbstractListModel::match(from, Qt::DisplayRole, prefix, 1, flags))
            << prefix.toStdString() << " from row " << start << " wrap " << flags.testFlag(Qt::MatchWrap);
      }
}

} // namespace
} // namespace foliant
