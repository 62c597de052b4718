#pragma once
// What assistive technology sees of the Dir Tree's view: a tree whose items are the rows in
// sight (a reader walking the children gets a screenful, not 10^6 rows), each with its name,
// level, place, states (selected, focused, expandable, expanded) and actions (expand,
// collapse, select).
// The view lays out no item per row, so Qt offers it none of an item view's own: the rows'
// interfaces are made here as they are asked for and dropped when the rows change.

#include <QAccessibleWidget>
#include <QHash>

namespace foliant {

class TTreeViewEx;

class TTreeViewAccessible final : public QAccessibleWidget {
public:
  explicit TTreeViewAccessible(TTreeViewEx* view);
  ~TTreeViewAccessible() override;

  // Makes Qt ask this class for every TTreeViewEx (once per process).
  static void install();
  // The rows changed: the interfaces handed out so far are dropped.
  void forgetRows();

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

private:
  [[nodiscard]] TTreeViewEx* view() const;
  [[nodiscard]] int firstShownRow() const;
  // The interface of the row `row` (made when first asked for).
  [[nodiscard]] QAccessibleInterface* rowInterface(int row) const;

  mutable QHash<int, QAccessible::Id> m_rows;
};

} // namespace foliant
