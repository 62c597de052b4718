/*
 * Maps each list column to its header caption and says which columns take their value from an
 * entry's lookup.
 */
#include "app/listing/TListColumn.h"

namespace foliant {

QString listColumnCaption(TListColumn column) {
  switch (column) {
    case TListColumn::Name: return QStringLiteral("Name");
    case TListColumn::InFolder: return QStringLiteral("In Folder");
    case TListColumn::Size: return QStringLiteral("Size");
    case TListColumn::ItemType: return QStringLiteral("Item Type");
    case TListColumn::DateModified: return QStringLiteral("Date modified");
    case TListColumn::DateCreated: return QStringLiteral("Date created");
    case TListColumn::DateAccessed: return QStringLiteral("Date Accessed");
    case TListColumn::Attributes: return QStringLiteral("Attributes");
    case TListColumn::ParentFolder: return QStringLiteral("Parent Folder");
    case TListColumn::Owner: return QStringLiteral("Owner");
    case TListColumn::FullPath: return QStringLiteral("Full Path");
    case TListColumn::FolderName: return QStringLiteral("Folder Name");
    case TListColumn::ShortPath: return QStringLiteral("8.3 Full Path");
    case TListColumn::ShortName: return QStringLiteral("8.3 FileName");
  }
  // Reached only for a value that matches none of the enumerators, since the switch names every
  // one; the caption is then empty.
  return {};
}

bool isLookUpDetail(TListColumn column) {
  switch (column) {
    case TListColumn::Size:
    case TListColumn::DateModified:
    case TListColumn::DateCreated:
    case TListColumn::DateAccessed:
    case TListColumn::Attributes:
    case TListColumn::Owner:
      return true;
    // InFolder, ItemType, ParentFolder, FullPath, FolderName, ShortPath, ShortName and Name all
    // report false here.
    default:
      return false;
  }
}

} // namespace foliant
