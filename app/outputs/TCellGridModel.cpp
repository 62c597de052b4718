/*
 * Exposes a TCellGrid to a Qt view as a table of enabled, selectable cells: the row and column
 * counts come straight from the grid, the text goes through RealColIndex and ShownText, and the
 * grid's fixed rows are drawn bold.
 */
#include "app/outputs/TCellGridModel.h"

#include "gridout/TCellGrid.h"

#include <QFont>

namespace foliant {

TCellGridModel::TCellGridModel(const TCellGrid& grid, QObject* parent) : QAbstractTableModel(parent), m_grid(grid) {}

int TCellGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid.RowCount(); }

int TCellGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid.ColCount(); }

QVariant TCellGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid())
    return {};
  // The view's column is passed through RealColIndex before any lookup, so text is read by the
  // grid's own column numbering.
  const int col = m_grid.RealColIndex(index.column());
  switch (role) {
  case Qt::DisplayRole: {
    const std::string_view text = m_grid.ShownText(col, index.row());
    return QString::fromUtf8(text);
  }
  case Qt::FontRole:
    // Rows whose index is below FixedRows() get a bold default font; all other rows keep the
    // view's font.
    if (index.row() < m_grid.FixedRows()) {
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    return {};
  default: return {};
  }
}

Qt::ItemFlags TCellGridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace foliant
