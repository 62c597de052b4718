#pragma once
// The Dir Tree's tree view ("FileTree"): read-only, one column without a header, rows of
// one height so that 10^5 expanded nodes lay out quickly.

#include <QTreeView>

namespace foliant {

class TTreeViewEx final : public QTreeView {
  Q_OBJECT
public:
  explicit TTreeViewEx(QWidget* parent = nullptr);

  // Every node expanded and the first one scrolled into view.
  void expandAllAndShowFirst();
};

} // namespace foliant
