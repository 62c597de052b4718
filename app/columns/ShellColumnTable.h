#pragma once
// The 72 columns the check lists can name: caption (exactly as in the lists) and shell
// property key. Entry 0 stays empty and matches nothing.

#include <QString>

#include <array>

#include "platform/props/TPropertyKey.h"

namespace foliant {

struct AShellCol {
  QString Name;
  TPropertyKey ColumnId;
};

inline constexpr int kShellColumnCount = 72;

// Filled on first use, kept for the program's life.
[[nodiscard]] const std::array<AShellCol, kShellColumnCount>& ShellColumnTable();

} // namespace foliant
