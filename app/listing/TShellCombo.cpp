/*
 * Rebuilds a non-editable combo from the folder tree's model each time the tree's current folder
 * changes or its model resets. The combo lists every top-level place and, under the place that
 * heads the current folder's chain, the folders down to it. Each entry stores its depth in a data
 * role that the delegate reads for indenting. m_entries maps each combo item to its tree node, so
 * an activated item selects that node in the tree.
 */
#include "app/listing/TShellCombo.h"

#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "app/listing/TFolderTreeModel.h"
#include "app/listing/TShellTree.h"

namespace foliant {
namespace {

constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 12;

// Indents each entry of the drop-down by its depth below its place.
class IndentDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem indented(option);
    // Moves the cell's left edge right by depth times 12 pixels; an entry of depth 2 starts 24
    // pixels in.
    indented.rect.adjust(index.data(kDepthRole).toInt() * kIndentPixels, 0, 0, 0);
    QStyledItemDelegate::paint(painter, indented, index);
  }
};

} // namespace

TShellCombo::TShellCombo(TShellTree& tree, QWidget* parent) : QComboBox(parent), m_tree(&tree) {
  setEditable(false);
  setItemDelegate(new IndentDelegate(this));
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(12);
  connect(&tree, &TShellTree::currentFolderChanged, this, &TShellCombo::follow);
  connect(&tree.folderModel(), &QAbstractItemModel::modelReset, this,
          [this] { follow(m_tree ? m_tree->currentIndex() : QModelIndex()); });
  connect(this, &QComboBox::activated, this, &TShellCombo::choose);
  follow(tree.currentIndex());
}

TFolderLocation TShellCombo::location() const {
  const int item = currentIndex();
  if (!m_tree || item < 0 || item >= static_cast<int>(m_entries.size())) return {};
  return m_tree->folderModel().location(m_entries[static_cast<std::size_t>(item)]);
}

void TShellCombo::follow(const QModelIndex& current) {
  // Blocks the combo's own signals so clearing and refilling it emits no index changes.
  const QSignalBlocker blocker(this);
  clear();
  m_entries.clear();
  if (!m_tree) return;
  const TFolderTreeModel& model = m_tree->folderModel();
  // The chain from the chosen folder's place down to it.
  std::vector<QModelIndex> chain;
  // Walks up through the parents, inserting each at the front, so chain[0] is the top-level place
  // and the last node is current; an invalid current leaves the chain empty.
  for (QModelIndex node = current; node.isValid(); node = node.parent()) chain.insert(chain.begin(), node);
  int currentItem = -1;
  const auto add = [&](const QModelIndex& node, int depth) {
    addItem(node.data(Qt::DisplayRole).toString());
    setItemData(count() - 1, depth, kDepthRole);
    m_entries.emplace_back(node);
    if (node == current) currentItem = count() - 1;
  };
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex place = model.index(row, 0);
    add(place, 0);
    // Only the place that heads the chain gets its descendants added; depth starts at 1 because
    // chain[0] is that place itself.
    if (chain.empty() || chain.front() != place) continue;
    for (std::size_t depth = 1; depth < chain.size(); ++depth) add(chain[depth], static_cast<int>(depth));
  }
  // currentItem stays -1 when current was never added, which leaves the combo with no current
  // item.
  setCurrentIndex(currentItem);
}

void TShellCombo::choose(int item) {
  if (!m_tree || item < 0 || item >= static_cast<int>(m_entries.size())) return;
  const QPersistentModelIndex node = m_entries[static_cast<std::size_t>(item)];
  // Skips the tree's current node, so activating the entry already shown calls nothing in the
  // tree.
  if (node.isValid() && QModelIndex(node) != m_tree->currentIndex()) m_tree->selectIndex(node);
}

} // namespace foliant
