#pragma once
// The status texts and help context that follow a change of the main window's tab.

#include <cstdint>
#include <optional>
#include <string>

namespace foliant {

inline constexpr const char* kReadyText = "Ready...";

enum class MainTab { Home, DirTree, SettingsSummary, Grid };

// What the Home tab's visible list holds.
struct HomeListSummary {
  bool fileListVisible = true;
  std::int64_t itemCount = 0;
  std::int64_t totalSize = 0; // of the file list
};

struct TabStatusTexts {
  std::string panel0;
  // nullopt leaves panel 1 as it is.
  std::optional<std::string> panel1;
  int helpContext = 0;
};

[[nodiscard]] TabStatusTexts TabChangeTexts(MainTab tab, const HomeListSummary& home, const std::string& dirTreeStatus);

} // namespace foliant
