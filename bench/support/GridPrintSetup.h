#pragma once
// The page setup the output commands give the staging grid before a print (fit to one page
// wide, page numbers "Page N of M", the date, the title lines, 1 mm margins), for the grid
// print benchmarks.

#include "gridout/TPrintSettings.h"

namespace foliant::bench {

inline void applyOutputCommandsPageSetup(TPrintSettings& s) {
  s = TPrintSettings::StagingGridDefaults();
  s.FitToPage = fpShrink;
  s.PagePrefix = "Page ";
  s.PageNumSep = " of ";
  s.PageNr = ppBottomRight;
  s.Date = ppBottomLeft;
  s.Title = ppTopLeft;
  s.TitleLines = {"File List", "/home/user"};
  s.HeaderFont.size = 18;
  s.HeaderSize = s.FooterSize = s.LeftSize = s.RightSize = s.TitleSpacing = 10;
}

} // namespace foliant::bench
