/*
 * Answers the output-list queries from the captions and items held in its public fields. Each
 * per-item accessor checks the index and answers empty, false or no size when it is out of range.
 */
#include "output/commands/TListSnapshot.h"

namespace foliant {

std::string TListSnapshot::columnCaption(int column) const {
  if (column < 0 || column >= columnCount())
    return {};
  return Captions[static_cast<std::size_t>(column)];
}

void TListSnapshot::itemCells(int item, std::vector<std::string>& cells) const {
  // The cells always number the captions. With 3 captions and an item of 2 cells, the third cell
  // stays empty; cells beyond the captions are dropped.
  cells.assign(Captions.size(), std::string());
  if (item < 0 || item >= itemCount())
    return;
  const std::vector<std::string>& source = Items[static_cast<std::size_t>(item)].Cells;
  for (std::size_t c = 0; c < cells.size() && c < source.size(); ++c)
    cells[c] = source[c];
}

bool TListSnapshot::isFolder(int item) const {
  return item >= 0 && item < itemCount() && Items[static_cast<std::size_t>(item)].IsFolder;
}

std::string TListSnapshot::fullPath(int item) const {
  if (item < 0 || item >= itemCount())
    return {};
  return Items[static_cast<std::size_t>(item)].FullPath;
}

std::optional<std::int64_t> TListSnapshot::itemSize(int item) const {
  // An index out of range gives no size, the same as an unknown size.
  return item >= 0 && item < itemCount() ? Items[static_cast<std::size_t>(item)].Size : std::nullopt;
}

} // namespace foliant
