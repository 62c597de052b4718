// Writes report-like pages (50 lines of rectangles and text each) through the canvas with
// direct saving, once per page count in a child process, and reports the time and the
// child's peak memory: the figures show whether memory stays flat as pages grow.
//
//   bench_pdf_writer [pages ...]     (default: 500 2000 8000)

#include "bench/support/BenchTiming.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfInfo.h"
#include "pdf/TPdfOutput.h"
#include "platform/os/AtomicFile.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace foliant;

// Rows are 15 units apart from y = 800 downward, so row 49 sits at 65. Row numbers are page * 50 +
// line, so each row's text differs across the whole document.
constexpr int kLinesPerPage = 50;

void drawPage(TPdfCanvas& canvas, int page) {
  canvas.SetLineWidth(0.5);
  for (int line = 0; line < kLinesPerPage; ++line) {
    const double y = 800 - line * 15.0;
    // Even rows get a light fill and odd rows white, and each rectangle is then both filled and
    // stroked with the half-unit line.
    canvas.SetRGBFillColor(line % 2 == 0 ? makeColor(0xEE, 0xEE, 0xFF) : clWhite);
    canvas.Rectangle(36, y - 3, 523, 14);
    canvas.FillStroke();
    canvas.BeginText();
    canvas.SetFont("Helvetica", 9);
    // Text is painted with the fill colour, so it is set back to black after the row's shading.
    canvas.SetRGBFillColor(clBlack);
    canvas.MoveTextPoint(40, y);
    canvas.ShowTextUtf8("Row " + std::to_string(page * kLinesPerPage + line) +
                        "  report-2024-Q" + std::to_string(line % 4 + 1) + ".xlsx   1,234,567 bytes   2024-05-17 10:42");
    canvas.EndText();
  }
}

void writeDocument(int pages, const std::filesystem::path& path) {
  TPdfDocument doc;
  doc.Info().SetTitle("Benchmark");
  AtomicFileWriter file(path);
  TPdfFileOutput out(file);
  // In direct saving, the begin call writes to the output before any page exists and each flush
  // writes the page just drawn. The end call finishes the document, and commit comes only after
  // it.
  doc.SaveToStreamDirectBegin(out);
  for (int p = 0; p < pages; ++p) {
    doc.AddPage();
    // One outline entry every 50 pages: p = 0 gives Section 1, and p = 50 gives Section 2.
    if (p % 50 == 0) doc.AddOutlineItem("Section " + std::to_string(p / 50 + 1), 1, 842);
    drawPage(doc.Canvas(), p);
    doc.SaveToStreamDirectPageFlush();
  }
  doc.SaveToStreamDirectEnd();
  file.commit();
}

} // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {500, 2000, 8000};
  const auto dir = std::filesystem::temp_directory_path() / ("foliant-pdf-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::printf("%8s %10s %12s %12s %14s\n", "pages", "seconds", "pages/s", "file MiB", "peak RSS MiB");
  for (const int pages : counts) {
    const auto path = dir / ("bench-" + std::to_string(pages) + ".pdf");
    const auto start = bench::Clock::now();
    // A child process per page count keeps the peak memory that wait4 reports to that count alone.
    // In a single process the largest earlier run would mask the later ones.
    const pid_t child = fork();
    if (child == 0) {
      try {
        writeDocument(pages, path);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        _exit(1);
      }
      _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = bench::secondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    // ru_maxrss is in KiB on Linux, so dividing by 1024 gives MiB, as file_size / 1048576.0 does
    // for the file.
    std::printf("%8d %10.3f %12.0f %12.1f %14.1f\n", pages, seconds, pages / seconds,
                std::filesystem::file_size(path) / 1048576.0, usage.ru_maxrss / 1024.0);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
