#pragma once
// The shell list (a virtual folder's entries) as the grid fill reads it.

#include "output/commands/IOutputList.h"

#include <vector>

class QTreeView;

namespace foliant {

class TShellListModel;

class TShellListSource final : public IOutputList {
public:
  // `model` (and `view`, when given) must outlive the source.
  TShellListSource(const TShellListModel& model, const QTreeView* view);

  [[nodiscard]] int columnCount() const override { return static_cast<int>(m_columns.size()); }
  [[nodiscard]] std::string columnCaption(int column) const override;
  [[nodiscard]] int nameColumn() const override;
  [[nodiscard]] int itemCount() const override;
  void itemCells(int item, std::vector<std::string>& cells) const override;
  [[nodiscard]] bool isFolder(int item) const override;
  [[nodiscard]] std::string fullPath(int item) const override;

private:
  const TShellListModel& m_model;
  std::vector<int> m_columns;
};

} // namespace foliant
