#pragma once
// Qt menus made from the preview's menu items: the popup menu of the preview control and
// the submenus of the preview window's buttons.

#include "report/TPreviewMenu.h"

#include <functional>
#include <vector>

class QMenu;

namespace foliant {

// Adds `items` (and their submenus) to `menu`; choosing an item calls `run` with its tag.
// Hidden items are left out.
void FillPreviewMenu(QMenu& menu, const std::vector<TPreviewMenuItem>& items, const std::function<void(int)>& run);

} // namespace foliant
