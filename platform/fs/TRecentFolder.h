#pragma once
// Recently used files, from the freedesktop.org desktop bookmark file recently-used.xbel.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fs/TShellItem.h"

namespace foliant {

class TRecentFolderError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TRecentFolder {
public:
  // The local files of the bookmark file at `xbelPath` (raw bytes), newest first. A missing
  // file gives no items; a file that is no readable XML throws TRecentFolderError.
  static std::vector<TShellItem> items(const std::string& xbelPath);
  // The items of $XDG_DATA_HOME/recently-used.xbel.
  static std::vector<TShellItem> currentItems();
};

} // namespace foliant
