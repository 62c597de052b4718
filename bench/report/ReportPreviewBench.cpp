// Pages through a 2,000-page list report in the preview, rendering each page as the
// preview control paints it (anti-aliased, at 100 % zoom), one page at a time. Prints the
// time to turn to a page, the time to paint it, and the memory before and after.
//
//   bench_report_preview [rows]    (120,000 rows make about 2,000 pages)

#include "app/reportpreview/PreviewPageImage.h"
#include "bench/support/ProcessMemory.h"
#include "platform/base/TextMeasurer.h"
#include "platform/gfx/FontTextMeasurer.h"
#include "platform/print/FakePrinter.h"
#include "report/TGDIPages.h"
#include "report/TReportPreview.h"

#include "BenchListReport.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace foliant;

namespace {

using bench::Clock;

double msSince(Clock::time_point start) { return bench::secondsSince(start) * 1000; }

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * (values.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  installFontTextMeasurer();
  setReferenceScreenDpi(96);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 120000;

  FakePrinter printer; // A4 at 600 dpi
  TGDIPages report(&printer);
  LayOutListReport(report, rows);
  report.EndDocument();
  const long laidOutKb = bench::statusKb("VmRSS");

  TReportPreview preview(report, 96);
  preview.SetViewportSize({900, 1200});
  preview.SetZoom(100);
  const int pages = report.PageCount();
  std::vector<double> turn;
  std::vector<double> paint;
  long maxRssKb = 0;
  std::size_t pixels = 0;
  const auto start = Clock::now();
  for (int page = 1; page <= pages; ++page) {
    const auto t0 = Clock::now();
    preview.GotoPage(page);
    turn.push_back(msSince(t0));
    const auto t1 = Clock::now();
    const QImage image = RenderPreviewPage(preview, Qt::lightGray);
    paint.push_back(msSince(t1));
    pixels = static_cast<std::size_t>(image.width()) * image.height();
    if (page % 100 == 0)
      maxRssKb = std::max(maxRssKb, bench::statusKb("VmRSS"));
  }
  const double total = msSince(start);

  // Jumping back and forth across the document costs the same as the next page.
  const auto jumps = Clock::now();
  for (int i = 0; i < 1000; ++i)
    preview.GotoPage(i % 2 ? 1 : pages);
  const double jumpNs = msSince(jumps) * 1e6 / 1000;

  std::printf("preview: %d rows, %d pages at 600 dpi, page image %zu pixels (100 %% zoom)\n", rows, pages, pixels);
  std::printf("paging: %.1f s in all, %.2f ms per page (median %.2f, 95th %.2f, max %.2f); turning alone %.1f us, "
              "first-last jumps %.0f ns\n",
              total / 1000, total / pages, percentile(paint, 0.5), percentile(paint, 0.95), percentile(paint, 1.0),
              percentile(turn, 0.5) * 1000, jumpNs);
  std::printf("memory: %.1f MB resident after layout, at most %.1f MB while paging (+%.1f MB), peak %.1f MB\n",
              laidOutKb / 1024.0, maxRssKb / 1024.0, (maxRssKb - laidOutKb) / 1024.0, bench::statusKb("VmHWM") / 1024.0);
  return 0;
}
