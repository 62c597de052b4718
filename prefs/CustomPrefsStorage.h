#pragma once
// The preference keys of the settings file: the 17 of kPrefsKeys and the font size
// (kFontSizeKey), which later runs read back too.

#include <array>
#include <string_view>
#include <utility>

namespace foliant {

class TCustomPrefs;
class TFormStorage;

inline constexpr std::array<std::string_view, 17> kPrefsKeys {
    "GridBackgroundColor", "GridBackgroundColor2", "HeaderFontColor", "HeaderBackColor", "FontName", "FontColor",
    "HeaderStr",           "HeaderDN",             "HeaderDP",        "FooterStr",       "FooterDT", "FooterPN",
    "ExcelFit1",           "Bands",                "ShowGrid",        "Delimiter",       "ContextSaveType"};

// The font size in points; a stored size outside kFontSizeRange gives the default.
inline constexpr std::string_view kFontSizeKey = "FontSize";
inline constexpr std::pair<int, int> kFontSizeRange {1, 1638};

// Reads the keys into `prefs`; an absent or unreadable key gives its default (the
// constructor's, except "Delimiter", whose default is the list entry ", Comma").
void LoadPrefs(const TFormStorage& storage, TCustomPrefs& prefs);
// Writes the keys in the order of kPrefsKeys, then the font size.
void SavePrefs(const TFormStorage& storage, const TCustomPrefs& prefs);

} // namespace foliant
