#include "app/listing/TShellListModel.h"

#include <algorithm>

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
    case kSize: return it.size < 0 ? QString() : QString::fromStdString(FormatFileSize(it.size));
    case kType: return QString::fromStdString(it.type);
    case kModified:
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
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole) return cellText(index.row(), index.column());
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
  const auto key = [&](const TShellItem& a, const TShellItem& b) {
    switch (column) {
      case kSize: return a.size < b.size;
      case kModified: return a.modifiedNs < b.modifiedNs;
      case kInFolder: return a.location < b.location;
      case kType: return a.type < b.type;
      default: return QString::compare(shownFileName(a.name), shownFileName(b.name), Qt::CaseInsensitive) < 0;
    }
  };
  std::stable_sort(m_items.begin(), m_items.end(), [&](const TShellItem& a, const TShellItem& b) {
    return order == Qt::AscendingOrder ? key(a, b) : key(b, a);
  });
  const QModelIndexList before = persistentIndexList();
  changePersistentIndexList(before, QModelIndexList(before.size()));
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace foliant
