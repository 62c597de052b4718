/*
 * Adapts a Qt item model, and optionally the table view showing it, to the IOutputList interface.
 * The constructor fixes once which model columns are listed and in what order. Captions and cells
 * are then read from the model on each call, and the text of each cell is left to a subclass's
 * appendText.
 */
#include "app/outputs/TModelListSource.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace foliant {
namespace {

// Walks visual positions and maps each to its logical column, dropping hidden or out-of-range
// ones: with 3 columns, column 2 dragged first and column 1 hidden, this gives {2, 0}. Without a
// view it gives {0, 1, 2}.
std::vector<int> visibleColumns(const QTableView* view, int modelColumns) {
  std::vector<int> columns;
  const QHeaderView* header = view ? view->horizontalHeader() : nullptr;
  for (int visual = 0; visual < modelColumns; ++visual) {
    const int logical = header ? header->logicalIndex(visual) : visual;
    if (logical < 0 || logical >= modelColumns || (view && view->isColumnHidden(logical)))
      continue;
    columns.push_back(logical);
  }
  return columns;
}

} // namespace

TModelListSource::TModelListSource(const QAbstractItemModel& model, const QTableView* view)
    : m_model(model), m_columns(visibleColumns(view, model.columnCount())) {}

// `column` is a list position, not a model column; at() throws std::out_of_range past the end.
std::string TModelListSource::columnCaption(int column) const {
  return m_model.headerData(m_columns.at(static_cast<std::size_t>(column)), Qt::Horizontal, Qt::DisplayRole)
      .toString()
      .toStdString();
}

int TModelListSource::itemCount() const { return m_model.rowCount(); }

// Each cell is emptied before appendText runs, so a subclass only ever appends to an empty string.
void TModelListSource::itemCells(int item, std::vector<std::string>& cells) const {
  // The strings keep their room from row to row.
  cells.resize(m_columns.size());
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    cells[i].clear();
    appendText(item, m_columns[i], cells[i]);
  }
}

// A linear search.
int TModelListSource::visibleIndexOf(int modelColumn) const {
  for (std::size_t i = 0; i < m_columns.size(); ++i)
    if (m_columns[i] == modelColumn)
      return static_cast<int>(i);
  return -1;
}

} // namespace foliant
