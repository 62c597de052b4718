/*
 * Builds the staging grid's starting page setup by setting the date and page-number positions and
 * formats, and one Tahoma 8 font for all four fonts.
 */
#include "gridout/TPrintSettings.h"

namespace foliant {

TPrintSettings TPrintSettings::StagingGridDefaults() {
  TPrintSettings s;
  s.Date = ppTopCenter;
  s.DateFormat = "dd/mm/yyyy";
  s.PageNr = ppBottomRight;
  s.PageNumSep = "/";
  const FontSpec tahoma{.name = "Tahoma", .size = 8, .style = 0, .color = clWindowText};
  s.Font = tahoma;
  s.FixedFont = tahoma;
  s.HeaderFont = tahoma;
  s.FooterFont = tahoma;
  return s;
}

} // namespace foliant
