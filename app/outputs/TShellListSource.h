#pragma once
// The shell list (a virtual folder's entries) as the grid fill reads it.

#include "app/outputs/TModelListSource.h"

namespace foliant {

class TShellListModel;

class TShellListSource final : public TModelListSource {
public:
  TShellListSource(const TShellListModel& model, const QTableView* view);

  [[nodiscard]] int nameColumn() const override { return visibleIndexOf(0); }
  [[nodiscard]] bool isFolder(int item) const override;
  [[nodiscard]] std::string fullPath(int item) const override;

private:
  void appendText(int item, int modelColumn, std::string& out) const override;

  const TShellListModel& m_model;
};

} // namespace foliant
