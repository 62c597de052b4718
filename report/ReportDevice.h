#pragma once
// The reference device of a report: the resolution and paper geometry pages are laid out
// in. With a printer it is the printer's paper at the printer's resolution; without one
// (or when screen resolution is forced) it is the paper at the reference screen resolution
// with 6 mm printable-area offsets; without a printer the paper is A4.

#include "platform/print/Printer.h"

#include <string>

namespace foliant {

struct TReportDevice {
  bool UsesPrinter = false;  // laid out at the printer's own resolution
  std::string PrinterName;   // set when UsesPrinter
  int DpiX = 96;
  int DpiY = 96;
  int PageWidthPx = 0;       // the paper (PHYSICALWIDTH)
  int PageHeightPx = 0;      // PHYSICALHEIGHT
  int OffsetXPx = 0;         // printable-area offsets (PHYSICALOFFSETX/Y)
  int OffsetYPx = 0;
  int RuleUnitPx = 1;        // pen width of a rule at font size 8
};

// Reads the device: a printer's paper as turned to `orientation`, the printer itself left
// as the user set it. `printer` may be null (no printer installed).
TReportDevice ReadReportDevice(Printer* printer, PrinterOrientation orientation, bool forceScreenResolution, int screenDpi);

// The rule unit for a vertical resolution when laying out at the printer's own resolution.
constexpr int PrinterRuleUnit(int dpiY) { return dpiY * 25 / 2540; }

} // namespace foliant
