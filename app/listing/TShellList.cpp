/*
 * Binds the shell list view to its model with header-click sorting enabled.
 */
#include "app/listing/TShellList.h"

#include "app/listing/TShellListModel.h"

namespace foliant {

TShellList::TShellList(TShellListModel& model, QWidget* parent) : TDetailListView(parent), m_model(&model) {
  setModel(&model);
  setSortingEnabled(true);
}

} // namespace foliant
