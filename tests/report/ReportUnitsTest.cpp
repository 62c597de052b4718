/*
 * Checks the report's unit arithmetic and page setup: rounding MulDiv, millimetre and pixel
 * conversions that truncate, the packed text-flag word with its footer position, font size
 * clamping, and the page geometry read from no printer, a fake 600 dpi printer or forced screen
 * resolution. Page sizes in pixels come from rounding MulDiv while millimetre conversions
 * truncate, so 210 mm at 96 dpi is a 794 px page but converts to 793 px.
 */
#include "platform/base/TextMeasurer.h"
#include "platform/print/FakePrinter.h"
#include "report/ReportDevice.h"
#include "report/ReportUnits.h"
#include "report/TGDIPages.h"
#include "report/TextFlags.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// Each result is the exact quotient rounded half away from zero: 2100·96/254 = 793.7 gives 794,
// 2970·96/254 = 1122.5 gives 1123, 5·10/8 = 6.25 gives 6, and ±1/2 goes to ±1; a zero divisor
// gives 0.
TEST(ReportUnits, MulDivRoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDiv(2100, 96, 254), 794);
  EXPECT_EQ(MulDiv(2970, 96, 254), 1123);
  EXPECT_EQ(MulDiv(1, 1, 2), 1);
  EXPECT_EQ(MulDiv(-1, 1, 2), -1);
  EXPECT_EQ(MulDiv(5, 10, 8), 6);
  EXPECT_EQ(MulDiv(7, 3, 0), 0);
}

struct MmCase {
  int dpi;
  int mm;
  int px;     // mm -> px
  int backMm; // px -> mm
};

// Both directions truncate, so a round trip can lose a millimetre: 10 mm at 96 dpi is 37.79 px,
// kept as 37, and 37 px is 9.79 mm, kept as 9; only exact cases such as 254 mm at 300 dpi come
// back unchanged.
TEST(ReportUnits, MillimetresAndPixelsTruncate) {
  const MmCase cases[] = {
      {96, 10, 37, 9},     // 37.79 px; 37 px is 9.79 mm
      {96, 210, 793, 209}, // truncation, unlike the A4 page size (MulDiv rounds)
      {96, 20, 75, 19},
      {600, 10, 236, 9},
      {600, 210, 4960, 209},
      {600, 0, 0, 0},
      {300, 254, 3000, 254},
  };
  for (const MmCase& c : cases) {
    EXPECT_EQ(MmToPx(c.mm, c.dpi), c.px) << c.dpi << " dpi, " << c.mm << " mm";
    EXPECT_EQ(PxToMm(c.px, c.dpi), c.backMm) << c.dpi << " dpi, " << c.px << " px";
  }
  // A zero resolution gives 0 instead of a division by zero.
  EXPECT_EQ(PxToMm(100, 0), 0);
}

struct FlagsCase {
  int size;
  TReportAlign align;
  bool bold, underline, italic;
  std::uint32_t flags;
};

// The cases show the word's layout: the low byte is the point size clamped to 4..255, alignment is
// 0x100 right, 0x200 centre or 0x300 justified, and bold, underline and italic are 0x400, 0x800
// and 0x1000; a negative size clamps to 4 like a small one.
TEST(TextFlags, WordLayout) {
  const FlagsCase cases[] = {
      {10, raLeft, false, false, false, 0x0A},
      {12, raRight, false, false, false, 0x10C},
      {12, raCenter, true, false, false, 0x60C},
      {8, raJustified, true, true, true, 0x1F08},
      {300, raLeft, false, false, false, 0xFF}, // clamped to 255
      {2, raLeft, false, false, false, 0x04},   // clamped to 4
      {-4, raLeft, false, true, false, 0x804},
  };
  for (const FlagsCase& c : cases) {
    const std::uint32_t f = MakeTextFlags(c.size, c.align, c.bold, c.underline, c.italic);
    EXPECT_EQ(f, c.flags) << c.size;
    EXPECT_EQ(FlagsAlign(f), c.align);
  }
  // Footer positions sit in the upper 16 bits as millimetres plus 2, so -1 (right margin) is 1, 0
  // is 2 and 105 is 107; reading back ignores the low flags, turns anything below 0 into -1, and a
  // huge position is capped at 0xFFFF, which reads back as 0xFFFF - 2.
  EXPECT_EQ(FooterPositionFlags(-1), 0x10000u); // at the right margin
  EXPECT_EQ(FooterPositionFlags(0), 0x20000u);
  EXPECT_EQ(FooterPositionFlags(105), 107u << 16);
  EXPECT_EQ(FooterPositionMm(FooterPositionFlags(105) | 0x40A), 105);
  EXPECT_EQ(FooterPositionMm(FooterPositionFlags(-1)), -1);
  EXPECT_EQ(FooterPositionMm(FooterPositionFlags(-7)), -1);
  EXPECT_EQ(FooterPositionMm(FooterPositionFlags(1 << 20)), 0xFFFF - 2); // never spills out of the word
}

// The report packs its current font and alignment into the same word: size 300 clamps to 0xFF,
// centre adds 0x200, bold 0x400, italic 0x1000; applying 0x10|0x100|0x800 gives size 16, underline
// alone and right alignment, and a zero size byte leaves the size as it was.
TEST(TextFlags, CapturedAndAppliedByTheReport) {
  TGDIPages report;
  FontSpec font;
  font.name = "Arial";
  font.size = 300;
  font.style = fsBold | fsItalic;
  report.SetFont(font);
  report.SetTextAlignment(raCenter);
  EXPECT_EQ(report.CurrentTextFlags(), 0xFFu | 0x200u | 0x400u | 0x1000u);
  report.SetFontSize(2);
  EXPECT_EQ(report.CurrentTextFlags() & 0xFF, 4u);

  report.ApplyTextFlags(0x10 | 0x100 | 0x800);
  EXPECT_EQ(report.Font().size, 16);
  EXPECT_EQ(report.Font().style, fsUnderline);
  EXPECT_EQ(report.TextAlignment(), raRight);
  report.ApplyTextFlags(0x300); // size 0 keeps the size
  EXPECT_EQ(report.Font().size, 16);
  EXPECT_EQ(report.TextAlignment(), raJustified);
}

// Zero or below becomes 4 points while 3 is kept, unlike the flag word, which lifts 2 to 4.
TEST(ReportFont, SizesAtOrBelowZeroBecomeFourPoints) {
  TGDIPages report;
  for (int size : {0, -1, -10}) {
    report.SetFontSize(size);
    EXPECT_EQ(report.Font().size, 4) << size;
  }
  report.SetFontSize(3);
  EXPECT_EQ(report.Font().size, 3);
  // A laid-out page gets a readable font, not an inverted one.
  report.BeginDocument();
  // Once a document has begun, the clamped size must still give a positive line height.
  report.SetFontSize(14 - 20);
  EXPECT_GT(report.LineHeightPx(), 0);
}

// With no printer the page is A4 through rounding MulDiv at the given dpi: at 120 dpi 2100·120/254
// = 992.1 and 2970·120/254 = 1403.1; the 6 mm offset is 22.7 px, rounded to 23.
TEST(ReportDevice, WithoutAPrinterPagesAreA4AtScreenResolution) {
  const TReportDevice portrait = ReadReportDevice(nullptr, PrinterOrientation::Portrait, false, 96);
  EXPECT_FALSE(portrait.UsesPrinter);
  EXPECT_EQ(portrait.PageWidthPx, 794);
  EXPECT_EQ(portrait.PageHeightPx, 1123);
  EXPECT_EQ(portrait.OffsetXPx, 23); // 6 mm
  EXPECT_EQ(portrait.OffsetYPx, 23);
  EXPECT_EQ(portrait.DpiX, 96);
  EXPECT_EQ(portrait.RuleUnitPx, 1);
  const TReportDevice landscape = ReadReportDevice(nullptr, PrinterOrientation::Landscape, false, 96);
  EXPECT_EQ(landscape.PageWidthPx, 1123);
  EXPECT_EQ(landscape.PageHeightPx, 794);
  const TReportDevice hiDpi = ReadReportDevice(nullptr, PrinterOrientation::Portrait, false, 120);
  EXPECT_EQ(hiDpi.PageWidthPx, 992);
  EXPECT_EQ(hiDpi.PageHeightPx, 1403);
}

// The fake printer gives A4 at 600 dpi; landscape swaps width and height in the result without
// changing the printer's own orientation, and forcing screen resolution ignores its pixels and
// gives the 96 dpi A4 page.
TEST(ReportDevice, APrinterGivesItsPaperAtItsResolutionAndTurnsToTheReport) {
  FakePrinter printer;
  const TReportDevice d = ReadReportDevice(&printer, PrinterOrientation::Portrait, false, 96);
  EXPECT_TRUE(d.UsesPrinter);
  EXPECT_EQ(d.PrinterName, "Fake A4 600 dpi");
  EXPECT_EQ(d.PageWidthPx, 4961);
  EXPECT_EQ(d.PageHeightPx, 7016);
  EXPECT_EQ(d.OffsetXPx, 100);
  EXPECT_EQ(d.DpiY, 600);
  EXPECT_EQ(d.RuleUnitPx, 5);
  const TReportDevice turned = ReadReportDevice(&printer, PrinterOrientation::Landscape, false, 96);
  EXPECT_EQ(printer.orientation(), PrinterOrientation::Portrait) << "the user's orientation is kept";
  EXPECT_EQ(turned.PageWidthPx, 7016);
  EXPECT_EQ(turned.PageHeightPx, 4961);
  // Screen resolution forced: the printer's paper scaled to the screen.
  const TReportDevice forced = ReadReportDevice(&printer, PrinterOrientation::Portrait, true, 96);
  EXPECT_FALSE(forced.UsesPrinter);
  EXPECT_EQ(forced.PageWidthPx, 794);
  EXPECT_EQ(forced.PageHeightPx, 1123);
  EXPECT_EQ(forced.OffsetXPx, 23);
  EXPECT_EQ(forced.DpiX, 96);
  const TReportDevice forcedTurned = ReadReportDevice(&printer, PrinterOrientation::Landscape, true, 96);
  EXPECT_EQ(forcedTurned.PageWidthPx, 1123);
  EXPECT_EQ(printer.orientation(), PrinterOrientation::Portrait);
}

TEST(ReportDevice, TheReportConvertsWithItsDevice) {
  // Fixes the reference dpi the screen report converts with, so the 96 dpi figures below hold.
  setReferenceScreenDpi(96);
  TGDIPages screen;
  // Truncating conversion: 793, though the page itself is 794 px wide.
  EXPECT_EQ(screen.MmToPxX(210), 793);
  EXPECT_EQ(screen.PageSizeMm(), (Size{210, 297}));
  FakePrinter printer;
  TGDIPages paper(&printer);
  EXPECT_EQ(paper.MmToPxY(10), 236);
  EXPECT_EQ(paper.PxToMmX(4961), 210);
  paper.BeginDocument();
  // 236 px is 10 mm at 600 dpi (236.2, truncated).
  EXPECT_EQ(paper.MarginsPx(), (Rect{236, 236, 236, 236}));
  EXPECT_EQ(paper.LeftMarginPosMm(), 9); // 236 px is 9.99 mm
  // The right margin lies at 4961 − 236 = 4725 px, which is 200.02 mm, truncated to 200.
  EXPECT_EQ(paper.RightMarginPosMm(), 200);
}

} // namespace
} // namespace foliant
