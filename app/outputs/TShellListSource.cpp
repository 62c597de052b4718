#include "app/outputs/TShellListSource.h"

#include "app/listing/TShellListModel.h"
#include "app/outputs/ListViewColumns.h"

namespace foliant {

TShellListSource::TShellListSource(const TShellListModel& model, const QTreeView* view)
    : m_model(model), m_columns(VisibleListColumns(view, model.columnCount())) {}

std::string TShellListSource::columnCaption(int column) const {
  return m_model.headerData(m_columns.at(static_cast<std::size_t>(column)), Qt::Horizontal, Qt::DisplayRole)
      .toString()
      .toStdString();
}

int TShellListSource::nameColumn() const {
  for (std::size_t i = 0; i < m_columns.size(); ++i)
    if (m_columns[i] == 0)
      return static_cast<int>(i);
  return -1;
}

int TShellListSource::itemCount() const { return m_model.rowCount(); }

void TShellListSource::itemCells(int item, std::vector<std::string>& cells) const {
  cells.resize(m_columns.size());
  for (std::size_t i = 0; i < m_columns.size(); ++i)
    cells[i] = m_model.cellText(item, m_columns[i]).toStdString();
}

bool TShellListSource::isFolder(int item) const { return m_model.item(item).folder; }

std::string TShellListSource::fullPath(int item) const { return m_model.item(item).path; }

} // namespace foliant
