#pragma once
// The Dir Tree's tree view ("FileTree"): read-only, one column without a header, over the flat
// rows of a TDirTreeModel. The view draws each row's indentation and branches (the style's
// expand and collapse controls and lines, as a tree view draws them) and handles the tree's
// keys and clicks itself, asking the model to expand or collapse a node.
//
// It is a list of rows of one height: a row's place follows from its number, and the rows are
// as wide as the widest row shown so far (measured as rows are painted, never row by row over
// the tree), so that a deep or long name can be scrolled to sideways; so a new tree or an expanded node costs the view no item per row. A tree view laid
// out an item per shown row on every reset, a third of a second at 10^6 rows, and its own
// expanding held a persistent index per expanded node, which at 10^5 folders froze the window.

#include <QAbstractItemView>
#include <QAccessible>

namespace foliant {

class TDirTreeModel;

class TTreeViewEx final : public QAbstractItemView {
  Q_OBJECT
public:
  explicit TTreeViewEx(QWidget* parent = nullptr);

  void setDirTreeModel(TDirTreeModel* model);
  [[nodiscard]] TDirTreeModel* dirTreeModel() const { return m_model; }

  // The width of one level of the tree, as the style gives a tree view.
  [[nodiscard]] int indentation() const;

  // What the tree's controls and keys do to the node on `row`. A collapse that hides the
  // current node makes the collapsed node current.
  void expandRow(int row);
  void collapseRow(int row);
  void expandRowRecursively(int row);
  void expandAllRows();
  void collapseAllRows();

  // The rectangle of the expand/collapse control of the node on `row`, in the viewport.
  [[nodiscard]] QRect expanderRect(int row) const;
  // The height of every row.
  [[nodiscard]] int rowHeight() const;
  // The row shown at the viewport's top.
  [[nodiscard]] int topRow() const;

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

protected:
  void initViewItemOption(QStyleOptionViewItem* option) const override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void reset() override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void toggleRow(int row);
  // Tells assistive technology of `type` on the row `row`, if it is in sight.
  void tellAssistiveTechnology(QAccessible::Event type, int row);
  // The row whose expand/collapse control is at `point`, or -1.
  [[nodiscard]] int expanderAt(const QPoint& point) const;
  [[nodiscard]] bool expandsOnPress() const;
  // The row a page up or down from `row`, as a tree view moves: by the rows the viewport holds.
  [[nodiscard]] int rowAPageAway(int row, bool down) const;

  // The rows changed in number: the scroll range and the shown rows follow.
  void rowsChanged();
  // The rows `first` to `last` (clamped to the shown rows) in the viewport.
  [[nodiscard]] QRect rowsRect(int first, int last) const;
  // The number of rows the viewport shows whole (at least 1).
  [[nodiscard]] int wholeRowsShown() const;
  // Every row's rectangle is this wide at least: the view's width, or the widest row painted.
  [[nodiscard]] int rowWidth() const;
  // Widens the rows to hold `row` whole (its levels, icon and name).
  void fitRowWidthTo(int row, const QStyleOptionViewItem& option);

  TDirTreeModel* m_model = nullptr;
  // The rows' height, measured on the first row when first needed (0: not yet).
  mutable int m_rowHeight = 0;
  // The widest row painted since the last reset.
  int m_widestRow = 0;
  // The row selected whose selection assistive technology is still to hear of.
  QPersistentModelIndex m_selectedUntold;
};

} // namespace foliant
