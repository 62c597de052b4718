/*
 * Holds the entries of a virtual folder as a flat table and formats each cell on demand from the
 * item's name, location, size, type and modification time. setItems replaces all rows through a
 * model reset. sort reorders the items in place by a stable sort of row numbers and then maps
 * every persistent index to an invalid one.
 */
#include "app/listing/TShellListModel.h"

#include <algorithm>
#include <numeric>

#include "app/listing/ListingText.h"
#include "platform/os/FileSize.h"

namespace foliant {
namespace {

enum Column { kName, kInFolder, kSize, kType, kModified, kColumnCount };

} // namespace

TShellListModel::TShellListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TShellListModel::setItems(std::vector<TShellItem> items) {
  beginResetModel();
  m_items = std::move(items);
  endResetModel();
}

QString TShellListModel::cellText(int row, int column) const {
  const TShellItem& it = item(row);
  switch (column) {
    case kName: return shownFileName(it.name);
    case kInFolder: return shownFileName(it.location);
    // A negative size shows an empty cell rather than a formatted number.
    case kSize: return it.size < 0 ? QString() : QString::fromStdString(FormatFileSize(it.size));
    case kType: return QString::fromStdString(it.type);
    case kModified:
      // A zero time shows an empty cell.
      if (it.modifiedNs == 0) return {};
      return shortDateTimeText(it.modifiedNs);
    default: return {};
  }
}

int TShellListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

int TShellListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TShellListModel::data(const QModelIndex& index, int role) const {
  // Rows past the end give an empty variant instead of reaching item().
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole) return cellText(index.row(), index.column());
  // The tooltip is the item's full path, whatever the column.
  if (role == Qt::ToolTipRole) return shownFileName(item(index.row()).path);
  return {};
}

QVariant TShellListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kCaptions[kColumnCount] = {"Name", "In Folder", "Size", "Item Type",
                                                      "Date modified"};
  return section >= 0 && section < kColumnCount ? QString::fromLatin1(kCaptions[section]) : QVariant();
}

void TShellListModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColumnCount) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Names compare as shown: decoded once each here rather than twice in every comparison.
  std::vector<QString> names;
  // Names are decoded only for a Name sort; the comparator's default branch, reached only by kName
  // because the column was range-checked above, is the one that reads them.
  if (column == kName) {
    names.reserve(m_items.size());
    for (const TShellItem& it : m_items) names.push_back(shownFileName(it.name));
  }
  const auto key = [&](std::size_t x, std::size_t y) {
    const TShellItem& a = m_items[x];
    const TShellItem& b = m_items[y];
    switch (column) {
      case kSize: return a.size < b.size;
      case kModified: return a.modifiedNs < b.modifiedNs;
      case kInFolder: return a.location < b.location;
      case kType: return a.type < b.type;
      default: return QString::compare(names[x], names[y], Qt::CaseInsensitive) < 0;
    }
  };
  std::vector<std::size_t> rows(m_items.size());
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  // stable_sort keeps items with equal keys in their old order, and descending swaps the arguments
  // rather than negating the result, so ties stay in order both ways; e.g. sizes 5, 3, 5 give rows
  // 1, 0, 2 ascending and 0, 2, 1 descending.
  std::stable_sort(rows.begin(), rows.end(), [&](std::size_t x, std::size_t y) {
    return order == Qt::AscendingOrder ? key(x, y) : key(y, x);
  });
  std::vector<TShellItem> sorted;
  sorted.reserve(m_items.size());
  // Items are moved out in sorted row order; the old vector holds only moved-from items until it
  // is replaced on the next line.
  for (const std::size_t row : rows) sorted.push_back(std::move(m_items[row]));
  m_items = std::move(sorted);
  const QModelIndexList before = persistentIndexList();
  // Every persistent index is mapped to an invalid index, not followed to its row's new place.
  changePersistentIndexList(before, QModelIndexList(before.size()));
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace foliant
