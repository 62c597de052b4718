#pragma once
// The columns the file list can show for a listed entry.

#include <QString>

#include <cstdint>

namespace foliant {

enum class TListColumn : std::uint8_t {
  Name,
  InFolder,
  Size,
  ItemType,
  DateModified,
  DateCreated,
  DateAccessed,
  Attributes,
  ParentFolder,
  Owner,
  FullPath,
  FolderName,
  ShortPath,  // "8.3 Full Path": long names where the volume keeps no short names
  ShortName,  // "8.3 FileName"
};

// The header caption of a column.
[[nodiscard]] QString listColumnCaption(TListColumn column);

// True for the columns that come from an entry's lookup (size, times, mode, owner): they
// stay empty for an entry that could not be looked up.
[[nodiscard]] bool isLookUpDetail(TListColumn column);

} // namespace foliant
