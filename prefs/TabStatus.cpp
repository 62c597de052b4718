/*
 * Builds the status-bar texts and help context for a newly selected main tab: Home summarises its
 * list, the directory tree shows its status, other tabs reset both panels.
 */
#include "prefs/TabStatus.h"

#include "platform/os/FileSize.h"
#include "prefs/HelpTopics.h"

namespace foliant {

TabStatusTexts TabChangeTexts(MainTab tab, const HomeListSummary& home, const std::string& dirTreeStatus) {
  switch (tab) {
  case MainTab::Home: {
    std::string panel0 = "Items: " + std::to_string(home.itemCount);
    if (home.fileListVisible)
      panel0 += " Size: " + FormatFileSize(home.totalSize);
    return {panel0, std::nullopt, kHelpContextHome};
  }
  case MainTab::DirTree:
    return {kReadyText, dirTreeStatus, kHelpContextDirTree};
  // SettingsSummary and Grid land here; the empty string clears panel 1, where Home's nullopt
  // leaves it alone.
  default:
    return {kReadyText, std::string(), kHelpContextOtherTabs};
  }
}

} // namespace foliant
