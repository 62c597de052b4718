#pragma once
// The file list as the grid fill reads it: the columns its view shows, each item's texts
// as the list shows them, whether it is a folder and its full path.

#include "output/commands/IOutputList.h"

#include <vector>

class QTreeView;

namespace foliant {

class TFileListModel;

class TFileListSource final : public IOutputList {
public:
  // `model` (and `view`, when given) must outlive the source and stay unchanged while it
  // is read.
  TFileListSource(const TFileListModel& model, const QTreeView* view);

  [[nodiscard]] int columnCount() const override { return static_cast<int>(m_columns.size()); }
  [[nodiscard]] std::string columnCaption(int column) const override;
  [[nodiscard]] int nameColumn() const override { return m_nameColumn; }
  [[nodiscard]] int itemCount() const override;
  void itemCells(int item, std::vector<std::string>& cells) const override;
  [[nodiscard]] bool isFolder(int item) const override;
  [[nodiscard]] std::string fullPath(int item) const override;

private:
  const TFileListModel& m_model;
  std::vector<int> m_columns; // model columns, in list order
  int m_nameColumn = -1;
};

} // namespace foliant
