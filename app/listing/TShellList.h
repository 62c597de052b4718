#pragma once
// The shell list: the view of a virtual folder's entries (Trash, Recent, Computer, Fonts,
// a ZIP file).

#include "app/listing/TDetailListView.h"

namespace foliant {

class TShellListModel;

class TShellList : public TDetailListView {
  Q_OBJECT
public:
  explicit TShellList(TShellListModel& model, QWidget* parent = nullptr);

  [[nodiscard]] TShellListModel& shellList() const { return *m_model; }

private:
  TShellListModel* m_model;
};

} // namespace foliant
