#pragma once
// Styling the staging grid from the preferences before every output: cells emptied, fonts,
// colours, bands, grid lines, the delimiter and the page setup of printed pages.

#include <string>
#include <string_view>

namespace foliant {

class TCellGrid;
class TCustomPrefs;

// What the page setup takes from the main window besides the preferences.
struct TGridStyleContext {
  // The folder tree's selected folder as the user reads it (UTF-8); its last element names
  // the print job and may head the title lines.
  std::string SelectedFolder;
  // The print date's pattern (the classic date-time patterns of the page setup): the user's
  // short date and short time.
  std::string DateFormat = "dd/mm/yyyy hh:nn";
};

// Empties every cell and column style, then sets from `prefs`: the font (name, size,
// colour), bands or the plain background, the delimiter, grid lines, and the page setup
// (fit to page, page number and date footers, title lines, job name, margins). A footer
// switched off prints nothing in its place, and fit to page switched off prints unscaled:
// nothing is left over from an earlier output.
void ApplyGridStyle(TCellGrid& grid, const TCustomPrefs& prefs, const TGridStyleContext& context);

// The delimiter a preference entry stands for: the tab for "<TAB>", "," for an empty entry,
// else the entry's first character.
[[nodiscard]] char32_t GridDelimiter(std::string_view delimiterEntry);

// The last element of a folder path ("/home/ann/Music/" gives "Music", "/" gives "/").
[[nodiscard]] std::string LastPathElement(std::string_view folder);

} // namespace foliant
