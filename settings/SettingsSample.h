#pragma once
// The settings dialog's sample grid: three columns and four rows that show the look the
// page's values give the outputs.

#include "prefs/TCustomPrefs.h"

namespace foliant {

class TCellGrid;

// Columns "Name", "Size" and "Type" with three items, a white fixed row in bold black
// 12-point type and no selection.
void FillSampleGrid(TCellGrid& grid);

// The page's look on the sample: grid lines, bands or the single background, the cell
// font (bold, in FontColor) and the fixed row's font (bold, in HeaderFontColor) on
// HeaderBackColor, both in FontName at FontSize.
void ApplySampleLook(TCellGrid& grid, const TCustomPrefs& page);

} // namespace foliant
