#pragma once
// The Dir Tree's tree view ("FileTree"): read-only, one column without a header, over the
// flat rows of a TDirTreeModel. The view draws each row's indentation and branches (the
// style's expand and collapse controls and lines, as a tree view draws them) and handles
// the tree's keys and clicks itself, asking the model to expand or collapse a node: Qt's
// own tree bookkeeping holds one persistent index per expanded node, which at 10^5 folders
// froze the window.

#include <QTreeView>

namespace foliant {

class TDirTreeModel;

class TTreeViewEx final : public QTreeView {
  Q_OBJECT
public:
  explicit TTreeViewEx(QWidget* parent = nullptr);

  void setDirTreeModel(TDirTreeModel* model);
  [[nodiscard]] TDirTreeModel* dirTreeModel() const { return m_model; }

  // What the tree's controls and keys do to the node on `row`. A collapse that hides the
  // current node makes the collapsed node current.
  void expandRow(int row);
  void collapseRow(int row);
  void expandRowRecursively(int row);
  void expandAllRows();
  void collapseAllRows();

  // The rectangle of the expand/collapse control of the node on `row`, in the viewport.
  [[nodiscard]] QRect expanderRect(int row) const;

protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void toggleRow(int row);
  // The row whose expand/collapse control is at `point`, or -1.
  [[nodiscard]] int expanderAt(const QPoint& point) const;
  [[nodiscard]] bool expandsOnPress() const;

  TDirTreeModel* m_model = nullptr;
};

} // namespace foliant
