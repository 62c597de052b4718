#pragma once
// The 17 preference keys of the settings file. The font size has no key: every run starts
// with the default size.

#include <array>
#include <string_view>

namespace foliant {

class TCustomPrefs;
class TFormStorage;

inline constexpr std::array<std::string_view, 17> kPrefsKeys {
    "GridBackgroundColor", "GridBackgroundColor2", "HeaderFontColor", "HeaderBackColor", "FontName", "FontColor",
    "HeaderStr",           "HeaderDN",             "HeaderDP",        "FooterStr",       "FooterDT", "FooterPN",
    "ExcelFit1",           "Bands",                "ShowGrid",        "Delimiter",       "ContextSaveType"};

// Reads the keys into `prefs`; an absent or unreadable key gives its default (the
// constructor's, except "Delimiter", whose default is the list entry ", Comma").
void LoadPrefs(const TFormStorage& storage, TCustomPrefs& prefs);
// Writes the keys in the order of kPrefsKeys.
void SavePrefs(const TFormStorage& storage, const TCustomPrefs& prefs);

} // namespace foliant
