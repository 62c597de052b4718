/*
 * Turns a file list model's signals into two callbacks while this object lives: a new layout or a
 * reset reports moves from row 0, inserted or removed rows report their first row, and changed
 * data reports its top-left row.
 */
#include "app/outputs/TFileListChanges.h"

#include "app/listing/TFileListModel.h"

namespace foliant {

TFileListChanges::TFileListChanges(const TFileListModel& model, Moved moved, Changed changed) {
  auto movedFromTop = [moved] { moved(0); };
  auto movedFrom = [moved](const QModelIndex&, int first, int) { moved(first); };
  m_connections = {
      QObject::connect(&model, &QAbstractItemModel::layoutChanged, movedFromTop),
      QObject::connect(&model, &QAbstractItemModel::modelReset, movedFromTop),
      QObject::connect(&model, &QAbstractItemModel::rowsInserted, movedFrom),
      QObject::connect(&model, &QAbstractItemModel::rowsRemoved, movedFrom),
      QObject::connect(&model, &QAbstractItemModel::dataChanged,
                       [changed = std::move(changed)](const QModelIndex& topLeft) { changed(topLeft.row()); }),
  };
}

// Disconnecting here stops the callbacks from running once this object is gone.
TFileListChanges::~TFileListChanges() {
  for (const QMetaObject::Connection& connection : m_connections)
    QObject::disconnect(connection);
}

} // namespace foliant
