#include "app/dirtree/TTreeViewEx.h"

#include "app/dirtree/TDirTreeModel.h"
#include "app/dirtree/TTreeViewAccessible.h"

#include <QAccessible>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <utility>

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

  // Every row as wide as the view (its name elided to fit, as in a tree view's column):
  // only the height counts.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {0, QStyledItemDelegate::sizeHint(option, index).height()};
  }

private:
  TTreeViewEx& m_view;
};

} // namespace

TTreeViewEx::TTreeViewEx(QWidget* parent) : QAbstractItemView(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // The scroll bar counts rows, as a tree view's does.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setItemDelegate(new TBranchDelegate(*this));
  // The factory first: naming the view makes its interface.
  TTreeViewAccessible::install();
  setAccessibleName(tr("Dir Tree"));
}

void TTreeViewEx::setDirTreeModel(TDirTreeModel* model) {
  if (m_model != nullptr)
    disconnect(m_model, nullptr, this, nullptr);
  m_model = model;
  setModel(model);
  m_rowHeight = 0;
  if (model == nullptr)
    return;
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { rowsChanged(); });
  connect(model, &QAbstractItemModel::layoutChanged, this, [this] { rowsChanged(); });
  rowsChanged();
}

int TTreeViewEx::indentation() const { return style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, this); }

void TTreeViewEx::initViewItemOption(QStyleOptionViewItem* option) const {
  QAbstractItemView::initViewItemOption(option);
  // As a tree view shows its one column: the selection covers the icon too.
  option->showDecorationSelected = true;
  option->viewItemPosition = QStyleOptionViewItem::OnlyOne;
}

int TTreeViewEx::rowHeight() const {
  if (m_rowHeight <= 0) {
    if (m_model == nullptr || m_model->rowCount() == 0)
      return std::max(1, fontMetrics().height());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    m_rowHeight = std::max(1, itemDelegate()->sizeHint(option, m_model->index(0)).height());
  }
  return m_rowHeight;
}

int TTreeViewEx::topRow() const { return verticalScrollBar()->value(); }

int TTreeViewEx::wholeRowsShown() const { return std::max(1, viewport()->height() / rowHeight()); }

QRect TTreeViewEx::rowsRect(int first, int last) const {
  const int height = rowHeight();
  const int shownFirst = std::max(first, topRow());
  const int shownLast = std::min(last, topRow() + viewport()->height() / height + 1);
  if (shownFirst > shownLast)
    return {};
  return {-horizontalOffset(), (shownFirst - topRow()) * height, rowWidth(), (shownLast - shownFirst + 1) * height};
}

int TTreeViewEx::rowWidth() const { return std::max(viewport()->width(), m_widestRow); }

void TTreeViewEx::fitRowWidthTo(int row, const QStyleOptionViewItem& option) {
  const QString name = m_model->data(m_model->index(row), Qt::DisplayRole).toString();
  const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  const int width = (m_model->depth(row) + 1) * indentation() + option.decorationSize.width() + 2 * margin +
                    option.fontMetrics.horizontalAdvance(name);
  if (width <= m_widestRow)
    return;
  m_widestRow = width;
  // Not from inside the painting: the scroll bar's range changes after it.
  QMetaObject::invokeMethod(this, [this] { updateGeometries(); }, Qt::QueuedConnection);
}

QRect TTreeViewEx::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != m_model)
    return {};
  // Rows off the viewport are placed where they would be, without bound.
  const qint64 top = (qint64{index.row()} - topRow()) * rowHeight();
  const qint64 clamped = std::clamp<qint64>(top, -(qint64{1} << 30), qint64{1} << 30);
  return {-horizontalOffset(), static_cast<int>(clamped), rowWidth(), rowHeight()};
}

void TTreeViewEx::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid() || index.model() != m_model)
    return;
  const int row = index.row();
  const int shown = wholeRowsShown();
  int top = topRow();
  switch (hint) {
  case EnsureVisible:
    if (row < top)
      top = row;
    else if (row >= top + shown)
      top = row - shown + 1;
    break;
  case PositionAtTop:
    top = row;
    break;
  case PositionAtBottom:
    top = row - shown + 1;
    break;
  case PositionAtCenter:
    top = row - shown / 2;
    break;
  }
  verticalScrollBar()->setValue(top);
}

QModelIndex TTreeViewEx::indexAt(const QPoint& point) const {
  if (m_model == nullptr || point.y() < 0 || !viewport()->rect().contains(point))
    return {};
  const qint64 row = topRow() + point.y() / rowHeight();
  return row < m_model->rowCount() ? m_model->index(static_cast<int>(row)) : QModelIndex();
}

int TTreeViewEx::horizontalOffset() const { return horizontalScrollBar()->value(); }

int TTreeViewEx::verticalOffset() const { return topRow() * rowHeight(); }

bool TTreeViewEx::isIndexHidden(const QModelIndex&) const { return false; }

void TTreeViewEx::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  if (m_model == nullptr)
    return;
  // The rows the rectangle's height spans, whatever its sideways place: the item view hands
  // the middle of a row, which lies outside the pane when rows are wider than it.
  const QRect area = rect.normalized();
  const auto rowAt = [this](int y) { return topRow() + static_cast<qint64>(std::floor(double(y) / rowHeight())); };
  const qint64 first = std::max<qint64>(rowAt(area.top()), 0);
  const qint64 last = std::min<qint64>(rowAt(area.bottom()), m_model->rowCount() - 1);
  QItemSelection selection;
  if (first <= last)
    selection.select(m_model->index(static_cast<int>(first)), m_model->index(static_cast<int>(last)));
  selectionModel()->select(selection, command);
}

QRegion TTreeViewEx::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  for (const QItemSelectionRange& range : selection)
    if (range.isValid() && range.model() == m_model)
      region += rowsRect(range.top(), range.bottom());
  return region;
}

void TTreeViewEx::updateGeometries() {
  const int rows = m_model != nullptr ? m_model->rowCount() : 0;
  const int shown = wholeRowsShown();
  verticalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setPageStep(shown);
  verticalScrollBar()->setRange(0, std::max(0, rows - shown));
  horizontalScrollBar()->setSingleStep(std::max(1, indentation()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setRange(0, std::max(0, m_widestRow - viewport()->width()));
  QAbstractItemView::updateGeometries();
}

void TTreeViewEx::scrollContentsBy(int dx, int dy) { viewport()->scroll(dx, dy * rowHeight()); }

void TTreeViewEx::paintEvent(QPaintEvent* event) {
  if (m_model == nullptr || m_model->rowCount() == 0)
    return;
  QPainter painter(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QStyle::State base =
      option.state & ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
  const QModelIndex current = currentIndex();
  const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
  const int height = rowHeight();
  const QRect area = event->rect();
  const int first = topRow() + std::max(0, area.top()) / height;
  const int last = std::min(topRow() + area.bottom() / height, m_model->rowCount() - 1);
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = m_model->index(row);
    fitRowWidthTo(row, option);
    option.rect = QRect(-horizontalOffset(), (row - topRow()) * height, rowWidth(), height);
    option.state = base;
    if (selectionModel() != nullptr && selectionModel()->isSelected(index))
      option.state |= QStyle::State_Selected;
    if (focus && index == current)
      option.state |= QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
    itemDelegate()->paint(&painter, option, index);
  }
}

void TTreeViewEx::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    m_rowHeight = 0;
    rowsChanged();
  }
  QAbstractItemView::changeEvent(event);
}

void TTreeViewEx::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  rowsChanged();
}

void TTreeViewEx::reset() {
  QAbstractItemView::reset();
  m_rowHeight = 0;
  m_widestRow = 0;
  rowsChanged();
}

void TTreeViewEx::rowsChanged() {
  updateGeometries();
  viewport()->update();
  if (!QAccessible::isActive())
    return;
  if (auto* accessible = dynamic_cast<TTreeViewAccessible*>(QAccessible::queryAccessibleInterface(this)))
    accessible->forgetRows();
  QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
  QAccessible::updateAccessibility(&reordered);
}

void TTreeViewEx::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // The item view scrolls the current row into sight first.
  QAbstractItemView::currentChanged(current, previous);
  if (current.isValid() && hasFocus())
    tellAssistiveTechnology(QAccessible::Focus, current.row());
}

void TTreeViewEx::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
  // One row at a time is selected. The row left is in sight now; the row selected may come
  // into sight only as it becomes current, after this: it is told of from the event loop.
  if (!deselected.isEmpty())
    tellAssistiveTechnology(QAccessible::SelectionRemove, deselected.first().top());
  if (selected.isEmpty())
    return;
  const bool queued = m_selectedUntold.isValid();
  m_selectedUntold = m_model->index(selected.first().top());
  if (!queued)
    QMetaObject::invokeMethod(
        this,
        [this] {
          const QModelIndex row = std::exchange(m_selectedUntold, {});
          if (row.isValid() && selectionModel()->isSelected(row))
            tellAssistiveTechnology(QAccessible::SelectionAdd, row.row());
        },
        Qt::QueuedConnection);
}

void TTreeViewEx::tellAssistiveTechnology(QAccessible::Event type, int row) {
  // Also without a reader (Qt then drops the event): it costs a row's interface, of which
  // at most a few hundred are kept.
  // An event names a child by its place among the tree's children, the rows in sight (the
  // row's number named another row, or none once the tree was scrolled).
  QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(this);
  const int child = row - topRow();
  if (tree == nullptr || child < 0 || child >= tree->childCount())
    return;
  QAccessibleEvent event(this, type);
  event.setChild(child);
  QAccessible::updateAccessibility(&event);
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

int TTreeViewEx::rowAPageAway(int row, bool down) const {
  const int height = rowHeight();
  const int last = m_model->rowCount() - 1;
  // The row a viewport's height below or above the row's top, as a tree view pages.
  const qint64 top = qint64{row} * height + (down ? viewport()->height() : -viewport()->height());
  if (top < 0)
    return 0;
  return static_cast<int>(std::min<qint64>(top / height, last));
}

QModelIndex TTreeViewEx::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
  if (m_model == nullptr || m_model->rowCount() == 0)
    return {};
  const QModelIndex current = currentIndex();
  // No current row: the keys start at the first.
  if (!current.isValid())
    return m_model->index(0);
  const int row = current.row();
  const int last = m_model->rowCount() - 1;
  switch (cursorAction) {
  case MoveUp:
  case MovePrevious:
    return m_model->index(std::max(row - 1, 0));
  case MoveDown:
  case MoveNext:
    return m_model->index(std::min(row + 1, last));
  case MovePageUp:
    return m_model->index(rowAPageAway(row, false));
  case MovePageDown:
    return m_model->index(rowAPageAway(row, true));
  case MoveHome:
    return m_model->index(0);
  case MoveEnd:
    return m_model->index(last);
  case MoveLeft:
  case MoveRight:
    break;
  }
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
  return current;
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
      QAbstractItemView::keyPressEvent(event);
      return;
    }
    // Handled: the view's keyboard search would look for the key's character in every row.
    event->accept();
    return;
  }
  QAbstractItemView::keyPressEvent(event);
}

void TTreeViewEx::mousePressEvent(QMouseEvent* event) {
  const int row = expanderAt(event->position().toPoint());
  if (row < 0) {
    QAbstractItemView::mousePressEvent(event);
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
    QAbstractItemView::mouseReleaseEvent(event);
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
  QAbstractItemView::mouseDoubleClickEvent(event);
  if (m_model != nullptr && clicked.isValid() && state() == NoState && m_model->hasChildNodes(clicked.row()))
    toggleRow(clicked.row());
}

} // namespace foliant
