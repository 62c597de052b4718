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

void TSearchFileList::showHeaderMenu(const QPoint& position) {
  if (!m_headerMenuHook) return;
  QMenu menu(this);
  m_headerMenuHook(menu, header()->logicalIndexAt(position));
  if (!menu.isEmpty()) menu.exec(header()->viewport()->mapToGlobal(position));
}

} // namespace foliant
