#pragma once
// The folder combo: follows the folder tree's chosen folder and offers the places at the
// top with the chain of folders down to the chosen one; choosing an entry chooses that
// folder in the tree (which starts a listing).

#include <QComboBox>
#include <QPersistentModelIndex>
#include <QPointer>

#include <vector>

#include "app/listing/TFolderLocation.h"

namespace foliant {

class TShellTree;

class TShellCombo : public QComboBox {
  Q_OBJECT
public:
  explicit TShellCombo(TShellTree& tree, QWidget* parent = nullptr);

  // The folder the combo shows (the tree's chosen folder).
  [[nodiscard]] TFolderLocation location() const;

private:
  void follow(const QModelIndex& current);
  void choose(int item);

  QPointer<TShellTree> m_tree;
  std::vector<QPersistentModelIndex> m_entries;  // item -> tree node
};

} // namespace foliant
