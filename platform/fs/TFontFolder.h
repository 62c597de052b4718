#pragma once
// The fonts installed on the system, as fontconfig knows them: one item per font file.

#include <vector>

#include "platform/fs/TShellItem.h"

namespace foliant {

class TFontFolder {
public:
  // One item per font file, sorted by name; the location names family and style.
  static std::vector<TShellItem> currentItems();
};

} // namespace foliant
