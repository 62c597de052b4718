/*
 * Builds Qt menus from a tree of preview menu items. It recurses into submenus and connects each
 * leaf action so that choosing it passes the item's tag to `run`.
 */
#include "app/reportpreview/PreviewMenus.h"

#include <QAction>
#include <QMenu>

namespace foliant {

void FillPreviewMenu(QMenu& menu, const std::vector<TPreviewMenuItem>& items, const std::function<void(int)>& run) {
  for (const TPreviewMenuItem& item : items) {
    if (!item.Visible)
      continue;
    const QString caption = QString::fromStdString(item.Caption);
    if (!item.Items.empty()) {
      QMenu* sub = menu.addMenu(caption);
      sub->setEnabled(item.Enabled);
      FillPreviewMenu(*sub, item.Items, run);
      continue;
    }
    QAction* action = menu.addAction(caption);
    action->setEnabled(item.Enabled);
    // The tag is captured by value, so the action's handler never refers back into `items`.
    const int tag = item.Tag;
    QObject::connect(action, &QAction::triggered, &menu, [run, tag] { run(tag); });
  }
}

} // namespace foliant
