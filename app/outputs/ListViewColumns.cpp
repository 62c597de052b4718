/*
 * Maps visual header positions to logical model columns, skipping hidden columns and out-of-range
 * indexes, so the result lists the shown columns from left to right.
 */
#include "app/outputs/ListViewColumns.h"

#include <QHeaderView>
#include <QTreeView>

namespace foliant {

std::vector<int> VisibleListColumns(const QTreeView* view, int modelColumns) {
  std::vector<int> columns;
  const QHeaderView* header = view ? view->header() : nullptr;
  for (int visual = 0; visual < modelColumns; ++visual) {
    const int logical = header ? header->logicalIndex(visual) : visual;
    if (logical < 0 || logical >= modelColumns)
      continue;
    if (view && view->isColumnHidden(logical))
      continue;
    columns.push_back(logical);
  }
  return columns;
}

} // namespace foliant
