/*
 * Removes from a shell item list the dot-named items when hidden ones are excluded, items of the
 * unwanted kind and names the mask rejects; the rest keep their order.
 */
#include "platform/fs/TShellItem.h"

#include <algorithm>

#include "platform/fs/TFileMask.h"

namespace foliant {

std::vector<TShellItem> filterShellItems(std::vector<TShellItem> items, std::string_view filter,
                                         bool includeHidden, TFileKindChoice kinds) {
  const TFileMask mask(filter);
  std::erase_if(items, [&](const TShellItem& item) {
    // An empty name counts as not hidden.
    if (!includeHidden && !item.name.empty() && item.name.front() == '.') return true;
    if (item.folder && kinds == TFileKindChoice::FilesOnly) return true;
    if (!item.folder && kinds == TFileKindChoice::FoldersOnly) return true;
    return !mask.matches(item.name);
  });
  return items;
}

} // namespace foliant
