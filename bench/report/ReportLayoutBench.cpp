// Lays out a 100,000-row x 6-column list report across columns (the grid as report pages)
// and finishes it with the page-number stamp; then times WrapCellText on growing texts.
// Prints the time, the page count and the packed size per page.
//
//   bench_report_layout [rows]

#include "platform/base/TextMeasurer.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "platform/gfx/MeasuringCanvas.h"
#include "platform/print/FakePrinter.h"
#include "report/ReportText.h"
#include "report/TGDIPages.h"

#include "BenchListReport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace foliant;

namespace {

// Times layout and EndDocument together through LayOutAndEndListReport. The stamping time printed
// is their difference.
void layoutReport(int rows) {
  FakePrinter printer; // A4 at 600 dpi
  TGDIPages report(&printer);
  const ListReportTimes times = LayOutAndEndListReport(report, rows);
  const double laidOut = times.laidOut;
  const double total = times.ended;

  // Sums the packed metafile and page text sizes over all pages to give the per-page averages
  // below.
  std::size_t packed = 0;
  std::size_t text = 0;
  for (int p = 0; p < report.PageCount(); ++p) {
    packed += report.Page(p).PackedMetafile.packedSize();
    text += report.Page(p).Text.size();
  }
  // Held as a double so the per-page averages divide in floating point.
  const double pages = report.PageCount();
  std::printf("layout: %d rows, %d pages, %.2f s laid out, %.2f s with EndDocument (%.3f s stamping)\n", rows, report.PageCount(),
              laidOut, total, total - laidOut);
  // The unpacked size is that of page index 1 and is printed only when there is more than one
  // page, otherwise 0.
  std::printf("stored: %.1f KB packed metafile per page (%.1f MB in all), %.1f KB page text per page, %.1f KB unpacked page 2\n",
              packed / pages / 1024, packed / 1048576.0, text / pages / 1024,
              report.PageCount() > 1 ? report.PageMetafile(1).size() / 1024.0 : 0.0);
}

void wrapScaling() {
  MeasuringCanvas canvas{DeviceInfo{600, 600, 4961, 7016}};
  canvas.setFont(LogFont::fromFontSpec(FontSpec{"Arial", 8}, 600));
  const std::string words = "descriptive file name part ";
  // Each text is built by repeating the phrase and then truncating it to the exact length.
  for (std::size_t length : {1000u, 10000u, 100000u, 1000000u}) {
    std::string text;
    while (text.size() < length)
      text += words;
    text.resize(length);
    // Keeps the characters wrapped per length near 2,000,000: 1000 characters get 2001 repeats,
    // while 1,000,000 get 3.
    const int repeats = static_cast<int>(2000000 / length) + 1;
    int lines = 0;
    const auto start = bench::Clock::now();
    for (int r = 0; r < repeats; ++r)
      lines = WrapCellText(canvas, text, 600, nullptr);
    const double ns = bench::secondsSince(start) * 1e9 / repeats;
    std::printf("WrapCellText: %7zu characters, %6d lines, %10.0f ns, %.1f ns per character\n", length, lines, ns, ns / length);
  }
}

} // namespace

int main(int argc, char** argv) {
  // The font measurer and reference screen dpi are set before any layout or measuring uses them.
  installFontTextMeasurer();
  setReferenceScreenDpi(96);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  layoutReport(rows);
  wrapScaling();
  return 0;
}
