#pragma once
// Help contexts and the topics of the program's own help pages.

#include <string>

namespace foliant {

inline constexpr int kHelpContextAbout = 10;
inline constexpr int kHelpContextSettings = 130;
inline constexpr int kHelpContextDirTree = 240;
inline constexpr int kHelpContextHome = 620;
inline constexpr int kHelpContextOtherTabs = 630;

// The resource URL of the topic for a help context ("qrc:/help/home.html", ...); unknown
// contexts show the Home topic.
[[nodiscard]] std::string HelpTopicUrl(int context);

} // namespace foliant
