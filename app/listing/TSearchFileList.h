#pragma once
// The searching file list: the view of the file list model that a listing fills. A
// right click on its header offers a menu that other parts of the window fill (the
// column choice).

#include <functional>

#include "app/listing/TDetailListView.h"

class QMenu;

namespace foliant {

class TFileListModel;

class TSearchFileList : public TDetailListView {
  Q_OBJECT
public:
  explicit TSearchFileList(TFileListModel& model, QWidget* parent = nullptr);

  [[nodiscard]] TFileListModel& fileList() const { return *m_model; }

  // Fills the header's context menu for the clicked column (-1 beyond the last one); the
  // menu is shown only when the hook added something to it.
  using HeaderMenuHook = std::function<void(QMenu& menu, int column)>;
  void setHeaderMenuHook(HeaderMenuHook hook) { m_headerMenuHook = std::move(hook); }

protected:
  // A folder's size arrives after the listing sized the columns: the Size column widens to
  // show it whole (only the changed cells are measured).
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;

private:
  void showHeaderMenu(const QPoint& position);

  TFileListModel* m_model;
  HeaderMenuHook m_headerMenuHook;
};

} // namespace foliant
