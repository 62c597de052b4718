/*
 * Sets up the file list view over its model with header-click sorting and a header context menu,
 * and widens the Size column when folder sizes reach cells after the listing has already sized its
 * columns.
 */
#include "app/listing/TSearchFileList.h"

#include <QHeaderView>
#include <QMenu>

#include "app/listing/TFileListModel.h"

namespace foliant {

TSearchFileList::TSearchFileList(TFileListModel& model, QWidget* parent)
    : TDetailListView(parent), m_model(&model) {
  setModel(&model);
  setSortingEnabled(true);
  header()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header(), &QHeaderView::customContextMenuRequested, this, &TSearchFileList::showHeaderMenu);
}

void TSearchFileList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
  TDetailListView::dataChanged(topLeft, bottomRight, roles);
  const int size = m_model->columnOf(TListColumn::Size);
  // Returns unless the changed range spans the Size column and folder sizes are shown; e.g. a
  // change to columns 0 to 2 with Size at column 3 measures nothing.
  if (size < topLeft.column() || size > bottomRight.column() || !m_model->display().folderSizes)
    return;
  widenColumnToFit(size, topLeft.row(), bottomRight.row());
}

void TSearchFileList::showHeaderMenu(const QPoint& position) {
  if (!m_headerMenuHook) return;
  QMenu menu(this);
  m_headerMenuHook(menu, header()->logicalIndexAt(position));
  // An empty menu after the hook has run is not shown at all.
  if (!menu.isEmpty()) menu.exec(header()->viewport()->mapToGlobal(position));
}

} // namespace foliant
