/*
 * Fills the model-backed list from the shell list model: cell texts come from its cellText, while
 * the folder flag and full path come from the item record at that row.
 */
#include "app/outputs/TShellListSource.h"

#include "app/listing/TShellListModel.h"

namespace foliant {

TShellListSource::TShellListSource(const TShellListModel& model, const QTableView* view)
    : TModelListSource(model, view), m_model(model) {}

void TShellListSource::appendText(int item, int modelColumn, std::string& out) const {
  out += m_model.cellText(item, modelColumn).toStdString();
}

bool TShellListSource::isFolder(int item) const { return m_model.item(item).folder; }

std::string TShellListSource::fullPath(int item) const { return m_model.item(item).path; }

} // namespace foliant
