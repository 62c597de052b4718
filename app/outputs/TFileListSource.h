#pragma once
// The file list as the grid fill reads it: the columns its view shows, each item's texts
// as the list shows them, whether it is a folder and its full path.

#include "app/outputs/TModelListSource.h"

namespace foliant {

class TFileListModel;

class TFileListSource final : public TModelListSource {
public:
  TFileListSource(const TFileListModel& model, const QTableView* view);

  [[nodiscard]] int nameColumn() const override;
  [[nodiscard]] bool isFolder(int item) const override;
  [[nodiscard]] std::string fullPath(int item) const override;
  // A file's length; a folder's computed size, 0 when none was computed.
  [[nodiscard]] std::optional<std::int64_t> itemSize(int item) const override;
  void itemCells(int item, std::vector<std::string>& cells) const override;

private:
  void appendText(int item, int modelColumn, std::string& out) const override;

  const TFileListModel& m_model;
};

} // namespace foliant
