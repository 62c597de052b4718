#pragma once
// A list of the main window as the grid fill reads it: the columns its view shows (not
// hidden, in the order shown) and each item's texts in those columns, from its model.

#include "output/commands/IOutputList.h"

#include <string>
#include <vector>

class QAbstractItemModel;
class QTableView;

namespace foliant {

class TModelListSource : public IOutputList {
public:
  [[nodiscard]] int columnCount() const override { return static_cast<int>(m_columns.size()); }
  [[nodiscard]] std::string columnCaption(int column) const override;
  [[nodiscard]] int itemCount() const override;
  void itemCells(int item, std::vector<std::string>& cells) const override;

protected:
  // `model` (and `view`, when given) must outlive the source and stay unchanged while it
  // is read; without a view every model column is read.
  TModelListSource(const QAbstractItemModel& model, const QTableView* view);
  // The visible position of a model column, -1 when it is not shown.
  [[nodiscard]] int visibleIndexOf(int modelColumn) const;
  // Appends the text of one item in one model column, as UTF-8.
  virtual void appendText(int item, int modelColumn, std::string& out) const = 0;

private:
  const QAbstractItemModel& m_model;
  std::vector<int> m_columns; // model columns, in list order
};

} // namespace foliant
