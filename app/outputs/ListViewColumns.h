#pragma once
// The columns a list view shows, in the order it shows them.

#include <vector>

class QTreeView;

namespace foliant {

// The model columns of `view` that are not hidden, by their visual position; every column
// from 0 to modelColumns - 1 when there is no view.
[[nodiscard]] std::vector<int> VisibleListColumns(const QTreeView* view, int modelColumns);

} // namespace foliant
