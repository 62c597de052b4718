#include "app/outputs/TFileListSource.h"

#include "app/listing/TFileListModel.h"

namespace foliant {

TFileListSource::TFileListSource(const TFileListModel& model, const QTreeView* view)
    : TModelListSource(model, view), m_model(model) {}

int TFileListSource::nameColumn() const { return visibleIndexOf(m_model.columnOf(TListColumn::Name)); }

QString TFileListSource::text(int item, int modelColumn) const { return m_model.columnText(item, modelColumn); }

bool TFileListSource::isFolder(int item) const { return m_model.isFolder(item); }

std::string TFileListSource::fullPath(int item) const { return m_model.fullPath(item); }

} // namespace foliant
