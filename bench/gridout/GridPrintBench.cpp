// Grid print benchmark: a 10^5-row x 8-column grid paginated, printed into a PDF file
// through QPrinter, and paged through as preview images. Prints the times, the share spent
// measuring text, and the layout time at growing row counts (it should grow linearly).
//
// Usage: gridprint_bench [rows] [output.pdf]   (a named output file is kept)
#include "app/core/ProcessSettings.h"
#include "bench/support/BenchTiming.h"
#include "bench/support/GridPrintSetup.h"
#include "gridout/TCellGrid.h"
#include "gridout/print/TGridPrintEngine.h"
#include "gridout/print/TGridPrinter.h"
#include "platform/gfx/qt/QPainterCanvas.h"
#include "platform/print/QtPrinter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace foliant;
using bench::Clock;
using bench::secondsSince;

// File-list-like rows: name, size, type, dates, attributes, path.
void fillGrid(TCellGrid& grid, int rows) {
  grid.SetColCount(8);
  // One extra row holds the captions in row 0, so data rows run from 1 to rows; for rows = 4 the
  // grid has 5 rows.
  grid.SetRowCount(rows + 1);
  grid.SetFixedRows(1);
  const char* heads[] = {"Name", "Size", "Type", "Modified", "Created", "Accessed", "Attributes", "Folder"};
  for (int c = 0; c < 8; ++c)
    grid.SetCell(c, 0, heads[c]);
  for (int r = 1; r <= rows; ++r) {
    const std::string n = std::to_string(r);
    grid.SetCell(0, r, "document-" + n + ".txt");
    // Sizes vary from row to row so the column's widths are not all equal; row 2 gives 15838 KB.
    grid.SetCell(1, r, std::to_string((r * 7919) % 100000) + " KB");
    grid.SetCell(2, r, "Text Document");
    grid.SetCell(3, r, "13/12/2026 09:05");
    grid.SetCell(4, r, "01/02/2025 10:11");
    grid.SetCell(5, r, "13/12/2026 09:06");
    grid.SetCell(6, r, "A");
    // Rows cycle through 97 folders; row 100 gets folder3.
    grid.SetCell(7, r, "/home/user/folder" + std::to_string(r % 97));
  }
}

TGridPrintJob a4Job(const TCellGrid& grid) {
  // A4 at 300 dpi with 5 mm margins, as the PDF printer below.
  return {{0, 0, grid.ColCount() - 1, grid.RowCount() - 1}, 0, 2000, -2870, true};
}

// Renders one page of the preview into a 420 x 594 image; page numbers start at 1, as the loops
// below use them.
QImage previewImage(TGridPrinter& printer, const PrinterCaps& caps, int page) {
  QImage image(420, 594, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The scale maps the paper's full width onto the 420 pixels of the image.
  const double scale = 420.0 / caps.paperWidthPx;
  painter.scale(scale, scale);
  // Applied after the scale, so the printable area's offset is given in the paper's own pixels.
  painter.translate(caps.offsetXPx, caps.offsetYPx);
  QPainterCanvas canvas(painter, caps.device());
  // The page must be chosen before it is drawn.
  printer.SetPreviewPage(page);
  printer.DrawPreviewPage(canvas, caps.pageRect());
  return image;
}

} // namespace

int main(int argc, char** argv) {
  foliant::ApplyProcessSettings();  // as the program's main
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // A non-numeric argument gives 0 rows.
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::filesystem::path pdf = argc > 2 ? argv[2] : std::filesystem::temp_directory_path() / "gridprint_bench.pdf";

  std::printf("Layout (page count) time by row count:\n");
  // Each count gets a fresh grid, so the three layouts do not share state; with linear growth the
  // us/row figure stays about the same.
  for (const int n : {rows / 4, rows / 2, rows}) {
    TCellGrid grid;
    fillGrid(grid, n);
    bench::applyOutputCommandsPageSetup(grid.PrintSettings());
    TGridPrintEvents events;
    TGridPrintEngine engine(grid, events, a4Job(grid));
    const auto t = Clock::now();
    const TGridPrintLayout layout = engine.Layout();
    const double s = secondsSince(t);
    std::printf("  %7d rows: %6.3f s, %5d pages, %.2f us/row\n", n, s, layout.PageCount(), s * 1e6 / n);
  }

  TCellGrid grid;
  fillGrid(grid, rows);
  bench::applyOutputCommandsPageSetup(grid.PrintSettings());
  TGridPrintEvents events;
  double layoutTime = 0;
  double rowHeightTime = 0;
  {
    // The block limits both engines' lifetime to these measurements, ending them before the print
    // starts.
    TGridPrintEngine engine(grid, events, a4Job(grid));
    auto t = Clock::now();
    const TGridPrintLayout layout = engine.Layout();
    layoutTime = secondsSince(t);
    // Drawing measures every row's height once more.
    TGridPrintEngine again(grid, events, a4Job(grid));
    t = Clock::now();
    // The sum keeps the row heights in use, and its check prints a line only when it is 0.
    int sum = 0;
    for (int r = 0; r < grid.RowCount(); ++r)
      sum += again.PrintRowHeight(r);
    rowHeightTime = secondsSince(t);
    if (sum == 0)
      std::printf("(no rows)\n");
  }

  TGridPrinter printer(grid);
  auto t = Clock::now();
  {
    // The block ends the paper's lifetime before the time is taken and the file's size is read.
    auto paper = QtPrinter::toPdfFile(pdf, 300);
    printer.PrintGrid(*paper);
  }
  const double printTime = secondsSince(t);
  const int pages = printer.PrintPageCount();
  std::printf("Print to PDF: %d rows, %d pages, %.2f s (%.2f ms/page), %.1f MB\n", rows, pages, printTime,
              printTime * 1e3 / pages, std::filesystem::file_size(pdf) / 1e6);
  // For example, layout 1.0 s plus row heights 0.5 s over a 3.0 s print gives 50%.
  std::printf("Text measurement: layout %.2f s + row heights while drawing %.2f s = %.0f%% of the print\n",
              layoutTime, rowHeightTime, 100.0 * (layoutTime + rowHeightTime) / printTime);

  // This paper is opened only for its capabilities, on the same path as the print.
  auto paper = QtPrinter::toPdfFile(pdf, 300);
  const PrinterCaps caps = paper->caps();
  // Dropping the layout makes the first preview pay for paging the whole grid again, which is what
  // the first-page time shows.
  printer.InvalidateLayout();
  t = Clock::now();
  (void)previewImage(printer, caps, 1);
  const double first = secondsSince(t);
  t = Clock::now();
  // Pages 2 to the last, each drawn once after the first.
  for (int p = 2; p <= printer.PrintPageCount(); ++p)
    (void)previewImage(printer, caps, p);
  const double rest = secondsSince(t);
  std::printf("Preview: first page %.3f s (counts %d pages); every further page %.2f ms on average\n", first,
              printer.PrintPageCount(), rest * 1e3 / std::max(1, printer.PrintPageCount() - 1));
  // Jumps to the last, the middle and the first page, timing each turn on its own.
  for (const int p : {printer.PrintPageCount(), printer.PrintPageCount() / 2, 1}) {
    t = Clock::now();
    (void)previewImage(printer, caps, p);
    std::printf("  turning to page %5d: %.2f ms\n", p, secondsSince(t) * 1e3);
  }
  // Only the default file in the temp folder is removed.
  if (argc <= 2)
    std::filesystem::remove(pdf); // a file asked for is kept for a look at its pages
  return 0;
}
