#include "app/dirtree/TTreeViewEx.h"

namespace foliant {

TTreeViewEx::TTreeViewEx(QWidget* parent) : QTreeView(parent) {
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void TTreeViewEx::expandAllAndShowFirst() {
  expandAll();
  if (model() != nullptr && model()->rowCount() > 0)
    scrollTo(model()->index(0, 0), QAbstractItemView::PositionAtTop);
}

} // namespace foliant
