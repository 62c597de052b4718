#pragma once
// Moving into a folder by double-click, and what the thumbnail shows for a selection.

#include <optional>
#include <string>

#include "app/listing/TFileListModel.h"
#include "app/listing/TShellListModel.h"

namespace foliant {

// SFLDblClick: the folder the tree should select (raw bytes) when the file list's `row`
// is a folder; nullopt for files and rows out of range.
[[nodiscard]] std::optional<std::string> SFLDblClick(const TFileListModel& list, int row);
// SHLDblClick: the same for the shell list (items without a path stay where they are).
[[nodiscard]] std::optional<std::string> SHLDblClick(const TShellListModel& list, int row);
// SFLSelectItem: the path for the thumbnail and hint when `row` became selected and its
// path still names an existing folder or file; nullopt leaves the thumbnail as it was.
[[nodiscard]] std::optional<std::string> SFLSelectItem(const TFileListModel& list, int row, bool selected);

} // namespace foliant
