/*
 * Fills the settings dialog's sample grid with a header row and three items, and paints it with a
 * page's look. FillSampleGrid sets the grid's shape and texts, then applies the look of a
 * default-constructed TCustomPrefs. ApplySampleLook can be called again later with the page's
 * current values to repaint the grid without refilling it.
 */
#include "settings/SettingsSample.h"

#include "gridout/TCellGrid.h"

#include <array>
#include <string_view>

namespace foliant {
namespace {

// The page's font and size in bold, in `color`.
FontSpec boldFont(FontSpec font, const TCustomPrefs& page, TColor color) {
  // Only the name, size, style and colour are replaced; any other field of the grid's current font
  // passes through unchanged.
  font.name = page.FontName;
  font.size = page.FontSize;
  font.style = fsBold;
  font.color = color;
  return font;
}

} // namespace

void FillSampleGrid(TCellGrid& grid) {
  grid.SetColCount(3);
  grid.SetRowCount(4);
  // Row 0, the column titles, becomes the fixed row, which gets the fixed font and HeaderBackColor
  // in ApplySampleLook.
  grid.SetFixedRows(1);
  constexpr std::array<std::array<std::string_view, 3>, 4> kRows = {{{"Name", "Size", "Type"},
                                                                    {"Item1", "111 bytes", "Aaa File"},
                                                                    {"Item2", "222 bytes", "Bbb File"},
                                                                    {"Item3", "333 bytes", "Ccc File"}}};
  for (int row = 0; row < static_cast<int>(kRows.size()); ++row)
    grid.SetRow(row, kRows[static_cast<std::size_t>(row)]);
  ApplySampleLook(grid, TCustomPrefs());
  // An empty rectangle, so the sample shows no selected cell.
  grid.SetSelection(TGridRect {});
}

void ApplySampleLook(TCellGrid& grid, const TCustomPrefs& page) {
  // A width of 0 hides the grid lines when ShowGrid is off.
  grid.SetGridLineWidth(page.ShowGrid ? 1 : 0);
  grid.SetBackground(page.Bands, page.GridBackgroundColor, page.GridBackgroundColor2);

  // Each font is read back from the grid and rebuilt, so repeated calls change only the fields
  // that boldFont sets.
  grid.SetFont(boldFont(grid.Font(), page, page.FontColor));
  grid.SetFixedFont(boldFont(grid.FixedFont(), page, page.HeaderFontColor));
  grid.SetFixedColor(page.HeaderBackColor);
}

} // namespace foliant
