/*
 * Fills a TReportDevice either from the printer's own capabilities or at screen resolution. In the
 * screen case the paper comes from the printer scaled to the screen dpi, or is A4 when there is no
 * printer, and the offsets are a fixed 6 mm.
 */
#include "report/ReportDevice.h"

#include "report/ReportUnits.h"

#include <cmath>
#include <utility>

namespace foliant {
namespace {

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The printer's paper in the report's orientation; the printer keeps the user's.
PrinterCaps capsIn(Printer& printer, PrinterOrientation orientation) {
  // The guard stays alive until the return, so caps() is read while the printer is turned to the
  // report's orientation.
  const PrinterTurnedFor turned(printer, orientation);
  return printer.caps();
}

int scaledToScreen(int px, int screenDpi, int dpi) {
  // A non-positive printer dpi leaves the size unscaled instead of dividing by zero.
  return dpi > 0 ? static_cast<int>(std::lround(static_cast<double>(px) * screenDpi / dpi)) : px;
}

} // namespace

TReportDevice ReadReportDevice(Printer* printer, PrinterOrientation orientation, bool forceScreenResolution, int screenDpi) {
  TReportDevice d;
  if (printer && !forceScreenResolution) {
    d.UsesPrinter = true;
    d.PrinterName = trimmed(printer->name());
    const PrinterCaps caps = capsIn(*printer, orientation);
    d.DpiX = caps.dpiX;
    d.DpiY = caps.dpiY;
    d.PageWidthPx = caps.paperWidthPx;
    d.PageHeightPx = caps.paperHeightPx;
    d.OffsetXPx = caps.offsetXPx;
    d.OffsetYPx = caps.offsetYPx;
    d.RuleUnitPx = PrinterRuleUnit(d.DpiY);
    return d;
  }
  // A screen dpi of zero or below falls back to 96.
  const int s = screenDpi > 0 ? screenDpi : 96;
  if (printer) {
    const PrinterCaps caps = capsIn(*printer, orientation);
    d.PageWidthPx = scaledToScreen(caps.paperWidthPx, s, caps.dpiX);
    d.PageHeightPx = scaledToScreen(caps.paperHeightPx, s, caps.dpiY);
  } else {
    // A4 in tenths of a millimetre over 254 tenths per inch; at 96 dpi 2100 x 96 / 254 = 793.7
    // rounds to 794, and 2970 gives 1123.
    d.PageWidthPx = MulDiv(2100, s, 254);
    d.PageHeightPx = MulDiv(2970, s, 254);
    if (orientation == PrinterOrientation::Landscape)
      std::swap(d.PageWidthPx, d.PageHeightPx);
  }
  // 6 mm offsets: at 96 dpi 60 x 96 / 254 = 22.7, rounded to 23.
  d.OffsetXPx = d.OffsetYPx = MulDiv(60, s, 254);
  d.DpiX = d.DpiY = s;
  // At 96 dpi this is 288 div 254 = 1 pixel; printer layout uses PrinterRuleUnit instead.
  d.RuleUnitPx = s * 3 / 254;
  return d;
}

} // namespace foliant
