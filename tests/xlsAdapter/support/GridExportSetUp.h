#pragma once
// What the grid export tests share: the program's export set-up, its header colour and its
// hyperlink formulas.

#include "gridout/TCellGrid.h"
#include "xlsAdapter/formula/FormulaTokens.h"
#include "xlsAdapter/gridexport/TGridExcelIO.h"

#include <string>

namespace foliant::xlstest {

inline constexpr TColor kHeaderBack = 0x00FFCC99; // light blue (BGR)

// The formula the list fill puts in the hyperlink column.
inline std::string Hyperlink(const std::string& path) { return "=HYPERLINK(" + QuoteFormulaString(path) + ")"; }

// The program's set-up: every cell as text, formula cells as formulas.
inline void SetUpLikeTheProgram(TGridExcelIO& xls) {
  xls.SetGridStartRow(0);
  xls.SetGridStartCol(0);
  xls.Options().ExportCellFormats = false;
  xls.Options().ExportHTMLTags = false;
  xls.Options().ExportReadonlyCellsAsLocked = true;
}

} // namespace foliant::xlstest
