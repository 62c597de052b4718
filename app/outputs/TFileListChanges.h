#pragma once
// What changes in the file list while an output reads it (the event loop runs between its
// rows: a save's dialog, the progress): rows that moved, because a sort ended or rows came
// or went, and rows whose texts changed, because values arrived.

#include <QMetaObject>

#include <functional>
#include <vector>

namespace foliant {

class TFileListModel;

class TFileListChanges {
public:
  // From `row` on, each row may hold another item now.
  using Moved = std::function<void(int row)>;
  // Some rows from `row` on show other texts now.
  using Changed = std::function<void(int row)>;

  TFileListChanges(const TFileListModel& model, Moved moved, Changed changed);
  ~TFileListChanges();
  TFileListChanges(const TFileListChanges&) = delete;
  TFileListChanges& operator=(const TFileListChanges&) = delete;

private:
  std::vector<QMetaObject::Connection> m_connections;
};

} // namespace foliant
