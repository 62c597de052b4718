/*
 * Maps a help context number to a page in the Qt resource file.
 */
#include "prefs/HelpTopics.h"

namespace foliant {

std::string HelpTopicUrl(int context) {
  switch (context) {
  case kHelpContextAbout:
    return "qrc:/help/about.html";
  case kHelpContextSettings:
    return "qrc:/help/settings.html";
  case kHelpContextOtherTabs:
    return "qrc:/help/settings.html#summary";
  case kHelpContextDirTree:
    return "qrc:/help/dirtree.html";
  // Any other context opens the home page.
  default:
    return "qrc:/help/home.html";
  }
}

} // namespace foliant
