#include "app/dirtree/TTreeViewEx.h"

#include "app/dirtree/TDirTreeModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace foliant {
namespace {

// Draws a row as a tree view draws a node: one indentation per level with the style's
// branch (lines, and the expand/collapse control on the node's own level), then the icon
// and the name.
class TBranchDelegate final : public QStyledItemDelegate {
public:
  explicit TBranchDelegate(TTreeViewEx& view) : QStyledItemDelegate(&view), m_view(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TDirTreeModel* model = m_view.dirTreeModel();
    const int row = index.row();
    const int depth = model->depth(row);
    const int indent = m_view.indentation();
    const QRect cell = option.rect;
    const QStyle::State common = option.state & (QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected);
    const bool children = model->hasChildNodes(row);
    const bool expanded = model->isExpanded(row);

    QStyleOptionViewItem branch = option;
    // The branches' background: the selection only where the style shows it there.
    branch.showDecorationSelected = m_view.style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &option, &m_view);
    const QRect branches = QRect(cell.left(), cell.top(), (depth + 1) * indent, cell.height()).intersected(cell);
    branch.rect = QStyle::visualRect(option.direction, cell, branches);
    m_view.style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &branch, painter, &m_view);
    // Innermost level first, walking up the ancestors; levels right of the cell (a deep
    // node's) are not drawn.
    QRect primitive(cell.left() + depth * indent, cell.top(), indent, cell.height());
    TDirTree::NodeId node = model->nodeAt(row);
    for (int up = 0; up <= depth; ++up, primitive.translate(-indent, 0), node = model->tree()->parent(node)) {
      if (primitive.left() > cell.right())
        continue;
      QStyle::State state = common;
      if (model->hasMoreSiblings(node))
        state |= QStyle::State_Sibling;
      if (up == 0) {
        state |= QStyle::State_Item;
        if (children)
          state |= QStyle::State_Children;
        if (expanded)
          state |= QStyle::State_Open;
      }
      branch.state = state;
      branch.rect = QStyle::visualRect(option.direction, cell, primitive);
      m_view.style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, &m_view);
    }

    const QRect itemArea = cell.adjusted((depth + 1) * indent, 0, 0, 0);
    if (itemArea.isEmpty())
      return;
    QStyleOptionViewItem item = option;
    item.rect = QStyle::visualRect(option.direction, cell, itemArea);
    if (children)
      item.state |= QStyle::State_Children;
    if (expanded)
      item.state |= QStyle::State_Open;
    if (model->hasMoreSiblings(model->nodeAt(row)))
      item.state |= QStyle::State_Sibling;
    QStyledItemDelegate::paint(painter, item, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int branches = (m_view.dirTreeModel()->depth(index.row()) + 1) * m_view.indentation();
    return {size.width() + branches, size.height()};
  }

private:
  TTreeViewEx& m_view;
};

} // namespace

TTreeViewEx::TTreeViewEx(QWidget* parent) : QTreeView(parent) {
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The rows are flat to Qt: the branches are the delegate's, the expanding the model's.
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setItemDelegate(new TBranchDelegate(*this));
}

void TTreeViewEx::setDirTreeModel(TDirTreeModel* model) {
  m_model = model;
  setModel(model);
}

void TTreeViewEx::expandRow(int row) { m_model->expand(row); }

void TTreeViewEx::collapseRow(int row) {
  if (!m_model->isExpanded(row))
    return;
  // The current node hidden by the collapse hands over to the node collapsed.
  const TDirTree::NodeId collapsed = m_model->nodeAt(row);
  for (TDirTree::NodeId node = m_model->nodeOf(currentIndex()); node != TDirTree::kRoot;
       node = m_model->tree()->parent(node))
    if (node == collapsed && currentIndex().row() != row) {
      setCurrentIndex(m_model->index(row));
      break;
    }
  m_model->collapse(row);
}

void TTreeViewEx::expandRowRecursively(int row) { m_model->expandRecursively(row); }

void TTreeViewEx::expandAllRows() { m_model->expandAll(); }

void TTreeViewEx::collapseAllRows() { m_model->collapseAll(); }

void TTreeViewEx::toggleRow(int row) {
  if (m_model->isExpanded(row))
    collapseRow(row);
  else
    expandRow(row);
}

QRect TTreeViewEx::expanderRect(int row) const {
  const QRect cell = visualRect(m_model->index(row));
  const int indent = indentation();
  const QRect control(cell.left() + m_model->depth(row) * indent, cell.top(), indent, cell.height());
  QStyleOption option;
  option.initFrom(this);
  option.rect = QStyle::visualRect(layoutDirection(), cell, control);
  return style()->subElementRect(QStyle::SE_TreeViewDisclosureItem, &option, this);
}

int TTreeViewEx::expanderAt(const QPoint& point) const {
  if (m_model == nullptr)
    return -1;
  const QModelIndex index = indexAt(point);
  if (!index.isValid() || !m_model->hasChildNodes(index.row()))
    return -1;
  return expanderRect(index.row()).contains(point) ? index.row() : -1;
}

bool TTreeViewEx::expandsOnPress() const {
  return style()->styleHint(QStyle::SH_ListViewExpand_SelectMouseType, nullptr, this) == QEvent::MouseButtonPress;
}

QModelIndex TTreeViewEx::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = currentIndex();
  if (m_model != nullptr && current.isValid() && (cursorAction == MoveLeft || cursorAction == MoveRight)) {
    const int row = current.row();
    const bool intoChildren = style()->styleHint(QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren, nullptr, this);
    if ((cursorAction == MoveLeft) != isRightToLeft()) {
      if (m_model->isExpanded(row)) {
        collapseRow(row);
        return currentIndex();
      }
      if (const int parent = m_model->parentRow(row); intoChildren && parent >= 0)
        return m_model->index(parent);
    } else if (m_model->hasChildNodes(row)) {
      if (!m_model->isExpanded(row)) {
        expandRow(row);
        return currentIndex();
      }
      if (intoChildren)
        return m_model->index(row + 1);
    }
  }
  return QTreeView::moveCursor(cursorAction, modifiers);
}

void TTreeViewEx::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  if (m_model != nullptr && current.isValid()) {
    switch (event->key()) {
    case Qt::Key_Asterisk:
      expandRowRecursively(current.row());
      break;
    case Qt::Key_Plus:
      expandRow(current.row());
      break;
    case Qt::Key_Minus:
      collapseRow(current.row());
      break;
    default:
      QTreeView::keyPressEvent(event);
      return;
    }
    // Handled: the view's keyboard search would look for the key's character in every row.
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void TTreeViewEx::mousePressEvent(QMouseEvent* event) {
  const int row = expanderAt(event->position().toPoint());
  if (row < 0) {
    QTreeView::mousePressEvent(event);
    return;
  }
  // A click on the control toggles the node and leaves the selection alone.
  if (expandsOnPress())
    toggleRow(row);
  event->accept();
}

void TTreeViewEx::mouseReleaseEvent(QMouseEvent* event) {
  const int row = expanderAt(event->position().toPoint());
  if (row < 0) {
    QTreeView::mouseReleaseEvent(event);
    return;
  }
  if (state() == DragSelectingState || state() == DraggingState)
    setState(NoState);
  if (!expandsOnPress())
    toggleRow(row);
  event->accept();
}

void TTreeViewEx::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // The press before it toggled the node already.
  if (expanderAt(point) >= 0)
    return;
  const QPersistentModelIndex clicked = indexAt(point);
  QTreeView::mouseDoubleClickEvent(event);
  if (m_model != nullptr && clicked.isValid() && state() == NoState && expandsOnDoubleClick() &&
      m_model->hasChildNodes(clicked.row()))
    toggleRow(clicked.row());
}

} // namespace foliant
