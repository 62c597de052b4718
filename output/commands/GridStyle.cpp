/*
 * Resets the staging grid and sets its look and page setup from the preferences. ApplyGridStyle
 * empties the cells and column styles first. applyCellLook then sets the font, background,
 * delimiter and grid lines, and applyFooter and applyHeader fill the print settings before the
 * margins are set. Each footer switch writes ppNone when it is off, and the title lines are
 * rebuilt on every call, so an earlier output's footer or title lines do not carry over.
 * GridDelimiter and LastPathElement turn preference and folder texts into the delimiter and the
 * folder name.
 */
#include "output/commands/GridStyle.h"

#include "gridout/TCellGrid.h"
#include "platform/base/Utf8.h"
#include "prefs/ProductInfo.h"
#include "prefs/TCustomPrefs.h"

namespace foliant {
namespace {

// Page setup lengths in tenths of a millimetre.
constexpr int kPageMargin = 10;
constexpr int kHeaderFontSize = 18;
constexpr int kFooterFontSize = 10;

// Starts from the grid's current font, so fields the preferences do not set, such as its style,
// keep their value.
void applyCellLook(TCellGrid& grid, const TCustomPrefs& prefs) {
  FontSpec font = grid.Font();
  font.name = prefs.FontName;
  font.color = prefs.FontColor;
  font.size = prefs.FontSize;
  grid.SetFont(font);
  grid.SetBackground(prefs.Bands, prefs.GridBackgroundColor, prefs.GridBackgroundColor2);
  grid.SaveOptions().Delimiter = GridDelimiter(prefs.Delimiter);
  grid.SetGridLineWidth(prefs.ShowGrid ? 1 : 0);
}

// Page numbers go bottom right with the prefix "Page " and the separator " of ", and the date goes
// bottom left in the context's pattern.
void applyFooter(TPrintSettings& page, const TCustomPrefs& prefs, const TGridStyleContext& context) {
  page.FooterFont.style = fsItalic;
  page.FooterFont.size = kFooterFontSize;
  if (prefs.FooterPN) {
    page.PagePrefix = "Page ";
    page.PageNumSep = " of ";
    page.PageNr = ppBottomRight;
  } else {
    page.PageNr = ppNone;
  }
  if (prefs.FooterDT) {
    page.DateFormat = context.DateFormat;
    page.Date = ppBottomLeft;
  } else {
    page.Date = ppNone;
  }
}

// TitleText is cleared so that only TitleLines head the page: the header string, then the folder's
// last element (HeaderDN), then the full folder (HeaderDP). For "/data/Music/" the job name ends
// in " - Music".
void applyHeader(TPrintSettings& page, const TCustomPrefs& prefs, const TGridStyleContext& context) {
  const std::string folderName = LastPathElement(context.SelectedFolder);
  page.HeaderFont.size = kHeaderFontSize;
  page.HeaderFont.style = fsUnderline;
  page.Title = ppTopLeft;
  page.TitleText.clear();
  page.TitleLines = {prefs.HeaderStr};
  if (prefs.HeaderDN)
    page.TitleLines.push_back(folderName);
  if (prefs.HeaderDP)
    page.TitleLines.push_back(context.SelectedFolder);
  page.JobName = std::string(kProductName) + " - " + folderName;
}

} // namespace

// Only the first code point counts, so ";;" gives ';'. A first character that is not valid UTF-8
// falls back to ','.
char32_t GridDelimiter(std::string_view delimiterEntry) {
  if (delimiterEntry == "<TAB>")
    return U'\t';
  if (delimiterEntry.empty())
    return U',';
  const utf8::Step first = utf8::decode(delimiterEntry);
  return first.valid ? first.codePoint : U',';
}

std::string LastPathElement(std::string_view folder) {
  // Trailing slashes are stripped down to one character, so "a//" becomes "a" and "/" stays "/".
  while (folder.size() > 1 && folder.back() == '/')
    folder.remove_suffix(1);
  const std::size_t slash = folder.find_last_of('/');
  // With no slash the trimmed text is the name. A lone "/" is returned as it is rather than as an
  // empty name.
  if (slash == std::string_view::npos || folder.size() == 1)
    return std::string(folder);
  return std::string(folder.substr(slash + 1));
}

void ApplyGridStyle(TCellGrid& grid, const TCustomPrefs& prefs, const TGridStyleContext& context) {
  // Clearing comes first so that the styles applied below start from empty cells and columns.
  grid.ClearCells();
  grid.ClearColumnStyles();
  applyCellLook(grid, prefs);
  TPrintSettings& page = grid.PrintSettings();
  // fpNever is written explicitly, so a shrink set by an earlier output does not linger.
  page.FitToPage = prefs.ExcelFit1 ? fpShrink : fpNever;
  applyFooter(page, prefs, context);
  applyHeader(page, prefs, context);
  // All four margins and the title spacing are ten tenths of a millimetre.
  page.HeaderSize = kPageMargin;
  page.FooterSize = kPageMargin;
  page.LeftSize = kPageMargin;
  page.RightSize = kPageMargin;
  page.TitleSpacing = kPageMargin;
}

} // namespace foliant
