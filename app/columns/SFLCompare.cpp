/*
 * Orders the file list by size when folder sizes are shown. When a sort starts, folderSizeSortRule
 * copies each shown entry's folder flag, size and caption. Its comparator applies SFLCompare to
 * pairs of folders, puts folders before files, and orders files by ascending size, with ties
 * broken by caption.
 */
#include "app/columns/SFLCompare.h"

#include <memory>
#include <vector>

namespace foliant {
namespace {

int byName(const QString& a, const QString& b) {
  const int c = QString::compare(a, b, Qt::CaseInsensitive);
  // The compare result is reduced to -1, 0 or 1.
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

std::optional<int> SFLCompare(const TSizeSortItem* a, const TSizeSortItem* b, bool folderSizes, bool sizeColumn) {
  // A null item, a non-folder, or a flag that is off means the rule does not apply, and the
  // caller's own comparison decides.
  if (a == nullptr || b == nullptr || !folderSizes || !sizeColumn || !a->folder || !b->folder) return std::nullopt;
  // Larger sizes come first: for sizes 10 and 4 the result is -1, so the 10 comes first.
  if (a->size != b->size) return a->size > b->size ? -1 : 1;
  return byName(a->name, b->name);
}

TFileListModel::SortRule folderSizeSortRule() {
  return [](const TFileListModel& list, int column) -> TFileListModel::EntryLess {
    // An empty comparator is returned for other columns or when folder sizes are off, so the list
    // keeps its own order.
    if (!list.display().folderSizes || column < 0 || column != list.columnOf(TListColumn::Size)) return {};
    const TListingResult& result = list.result();
    // The vector is indexed by entry number and sized to the whole result. Only the entries in
    // shown rows are filled; the rest keep default values.
    auto items = std::make_shared<std::vector<TSizeSortItem>>(result.size());
    for (int row = 0; row < list.rowCount(); ++row) {
      const std::uint32_t e = list.entryAt(row);
      const TFileStat& stat = result.entry(e).stat;
      TSizeSortItem& item = (*items)[e];
      item.folder = stat.isFolder();
      // A folder whose size is not yet known counts as 0 and so sorts after the larger folders.
      item.size = item.folder ? list.folderSize(e).value_or(0) : stat.size;
      item.name = list.caption(row);
    }
    // The comparator captures the shared pointer by copy, so the copied keys stay alive as long as
    // the comparator, on whatever thread it runs.
    return [items](std::uint32_t x, std::uint32_t y) {
      const TSizeSortItem& a = (*items)[x];
      const TSizeSortItem& b = (*items)[y];
      if (const auto c = SFLCompare(&a, &b, true, true)) return *c < 0;
      // When only `a` is a folder the result is true, so folders come first.
      if (a.folder != b.folder) return a.folder;  // folders form their own group, first
      if (a.size != b.size) return a.size < b.size;
      return byName(a.name, b.name) < 0;
    };
  };
}

} // namespace foliant
