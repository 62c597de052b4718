/*
 * Checks that TShellListModel sorts rows by the shown name without regard to case, in both
 * directions and by another column, and that rows which compare equal keep the order the previous
 * sort left them in.
 */
#include <gtest/gtest.h>

#include "app/listing/TShellListModel.h"

namespace foliant {
namespace {

std::vector<QString> namesOf(const TShellListModel& model) {
  std::vector<QString> names;
  for (int row = 0; row < model.rowCount(); ++row) names.push_back(model.cellText(row, 0));
  return names;
}

TShellItem item(std::string name, std::int64_t size) {
  TShellItem it;
  it.name = std::move(name);
  it.size = size;
  return it;
}

TEST(ShellListModel, SortsByShownNameWithoutCaseAndKeepsTiesInOrder) {
  TShellListModel model;
  // "\xFF" is no UTF-8: it is shown, and sorted, as its escape.
  const QString zEscaped = QStringLiteral("z\\xFF");
  model.setItems({item("beta", 3), item("z\xFF", 9), item("Alpha", 2), item("ALPHA", 1), item("gamma", 2)});
  model.sort(0, Qt::AscendingOrder);
  EXPECT_EQ(namesOf(model), (std::vector<QString>{"Alpha", "ALPHA", "beta", "gamma", zEscaped}));
  // Descending does not reverse the tie: Alpha stays ahead of ALPHA.
  model.sort(0, Qt::DescendingOrder);
  EXPECT_EQ(namesOf(model), (std::vector<QString>{zEscaped, "gamma", "beta", "Alpha", "ALPHA"}));
  // Column 2 follows the sizes given to item(): ALPHA 1, then gamma and Alpha at 2 in the order
  // the descending sort left them, beta 3, and the escaped name 9.
  model.sort(2, Qt::AscendingOrder);
  EXPECT_EQ(namesOf(model), (std::vector<QString>{"ALPHA", "gamma", "Alpha", "beta", zEscaped}));
}

} // namespace
} // namespace foliant
