/*
 * Reads the file list model for the grid fill. Texts come from the model's UTF-8 columns. The name
 * column is the model's Name column passed through visibleIndexOf. Folder sizes come from the
 * model's computed folder sizes, and file sizes from the listing result's stat.
 */
#include "app/outputs/TFileListSource.h"

#include "app/listing/TFileListModel.h"

namespace foliant {

TFileListSource::TFileListSource(const TFileListModel& model, const QTableView* view)
    : TModelListSource(model, view), m_model(model) {}

int TFileListSource::nameColumn() const { return visibleIndexOf(m_model.columnOf(TListColumn::Name)); }

void TFileListSource::appendText(int item, int modelColumn, std::string& out) const {
  m_model.appendColumnUtf8(item, modelColumn, out);
}

void TFileListSource::itemCells(int item, std::vector<std::string>& cells) const {
  // The fill reads the items in order.
  m_model.prefetchAfter(item);
  TModelListSource::itemCells(item, cells);
}

bool TFileListSource::isFolder(int item) const { return m_model.isFolder(item); }

std::string TFileListSource::fullPath(int item) const { return m_model.fullPath(item); }

// The index from entryAt keys both lookups: folderSize for a folder, the listing result's entry
// for a file.
std::optional<std::int64_t> TFileListSource::itemSize(int item) const {
  const std::uint32_t entry = m_model.entryAt(item);
  if (m_model.isFolder(item))
    return m_model.folderSize(entry);
  return m_model.result().entry(entry).stat.size;
}

} // namespace foliant
