#pragma once
// Advance widths of the standard Type1 fonts for the WinAnsi codes 32..255, in 1/1000 em.
// The table is generated at build time from the AFM files of the metric-compatible URW
// fonts (Nimbus Sans for Helvetica, Nimbus Roman for Times); Courier is fixed at 600.

#include "pdf/TPdfFontType1.h"

namespace foliant {

// The widths of a proportional family and style; nullptr for Courier (every width 600).
const TPdfFontWinAnsi::TWidthArray* StandardFontWidths(TPdfStandardFamily family, TFontStyles style);

} // namespace foliant
