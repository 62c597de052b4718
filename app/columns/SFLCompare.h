#pragma once
// The file list's order by size with folder sizes on: folders by their computed size,
// largest first. Strict weak ordering throughout: equal sizes fall back on the name, and
// folders and files, which follow opposite rules, are kept in two groups (folders first).

#include <QString>

#include <cstdint>
#include <optional>

#include "app/listing/TFileListModel.h"

namespace foliant {

struct TSizeSortItem {
  bool folder = false;
  std::int64_t size = 0;  // a folder's computed size (0 while unknown)
  QString name;           // the caption, for ties
};

// The comparison of two folders when the folder-size rule applies (folder sizes on, the
// Size column sorted, both items folders): -1 when `a` is larger, 1 when smaller, equal
// sizes by name (case-insensitive), 0 only for equal size and name. nullopt when the rule
// does not apply: the list's own comparison stands.
[[nodiscard]] std::optional<int> SFLCompare(const TSizeSortItem* a, const TSizeSortItem* b, bool folderSizes,
                                            bool sizeColumn);

// The file list's sort rule (TFileListModel::setSortRule) that applies SFLCompare: keys
// are copied when the sort starts, so the order can be computed on a worker thread.
[[nodiscard]] TFileListModel::SortRule folderSizeSortRule();

} // namespace foliant
