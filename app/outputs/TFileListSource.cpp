#include "app/outputs/TFileListSource.h"

#include "app/listing/TFileListModel.h"
#include "app/outputs/ListViewColumns.h"

namespace foliant {

TFileListSource::TFileListSource(const TFileListModel& model, const QTreeView* view)
    : m_model(model), m_columns(VisibleListColumns(view, model.columnCount())) {
  const int name = model.columnOf(TListColumn::Name);
  for (std::size_t i = 0; i < m_columns.size(); ++i)
    if (m_columns[i] == name)
      m_nameColumn = static_cast<int>(i);
}

std::string TFileListSource::columnCaption(int column) const {
  return m_model.headerData(m_columns.at(static_cast<std::size_t>(column)), Qt::Horizontal, Qt::DisplayRole)
      .toString()
      .toStdString();
}

int TFileListSource::itemCount() const { return m_model.rowCount(); }

void TFileListSource::itemCells(int item, std::vector<std::string>& cells) const {
  cells.resize(m_columns.size());
  for (std::size_t i = 0; i < m_columns.size(); ++i)
    cells[i] = m_model.columnText(item, m_columns[i]).toStdString();
}

bool TFileListSource::isFolder(int item) const { return m_model.isFolder(item); }

std::string TFileListSource::fullPath(int item) const { return m_model.fullPath(item); }

} // namespace foliant
