// Renders a file-list report to PDF the way the report export does: every page recorded as
// an enhanced metafile (one clipped, opaque EXTTEXTOUTW per cell, a few rules), then
// replayed onto a PDF page, written and released. Each run is a child process, so its peak
// memory is its own: the figures show whether memory stays flat as pages grow.
//
// In the same run the same rows are written as CSV and converted to PDF by LibreOffice
// (`soffice --headless --convert-to pdf`) for comparison; without soffice (install it with
// bench/pdf/install-libreoffice.sh) that part is skipped.
//
//   bench_pdf_report [--unicode-names] [rows ...]     (default: 25000 100000; 50 rows a page)
//   --unicode-names: one name in 20000 is Cyrillic, Hebrew or Arabic, as in a list of
//   mostly Latin names (the fonts drawing them are embedded as subsets).
//   FOLIANT_BENCH_NO_LIBREOFFICE=1 skips the LibreOffice comparison.

#include "bench/support/BenchTiming.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfInfo.h"
#include "pdf/TPdfOutput.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecorder.h"
#include "platform/gfx/GdiComment.h"
#include "platform/os/AtomicFile.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace foliant;
using bench::Clock;

constexpr int kRowsPerPage = 50;
constexpr int kColumns = 6;
constexpr int kDpi = 600;
constexpr int kPageWidth = 4961;   // A4 at 600 dpi
constexpr int kPageHeight = 7016;
constexpr int kLeft = 300, kTop = 400, kRowHeight = 120;
constexpr int kColumnX[kColumns] = {300, 1500, 2300, 2900, 3600, 4100};
constexpr int kUnicodeNameEvery = 20000;
bool unicodeNames = false;

// The cells of row `n`, as a file listing shows them.
std::vector<std::string> rowCells(int n) {
  char size[32], date[32], name[64];
  // "Журнал", "עברית" and "ملف" in turn.
  static const char* const kUnicodeStems[] = {"\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB",
                                              "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA",
                                              "\xD9\x85\xD9\x84\xD9\x81"};
  if (unicodeNames && n % kUnicodeNameEvery == kUnicodeNameEvery / 2)
    std::snprintf(name, sizeof name, "%s-%06d.txt", kUnicodeStems[(n / kUnicodeNameEvery) % 3], n);
  else
    std::snprintf(name, sizeof name, "report-%06d-Q%d.xlsx", n, n % 4 + 1);
  std::snprintf(size, sizeof size, "%d,%03d,%03d", n % 7, (n * 37) % 1000, (n * 91) % 1000);
  std::snprintf(date, sizeof date, "2024-%02d-%02d %02d:%02d", n % 12 + 1, n % 28 + 1, n % 24, n % 60);
  return {name, size, "Microsoft Excel Worksheet", date, n % 3 == 0 ? "A" : "RA",
          "/home/user/Documents/Archive/" + std::to_string(n / 1000)};
}

std::vector<std::uint8_t> recordPage(int page, int rows) {
  EmfRecorder c(DeviceInfo{kDpi, kDpi, kPageWidth, kPageHeight});
  LogFont font;
  font.faceName = "Arial";
  font.height = -75;  // 9 points
  c.setFont(font);
  c.setBrush({BS_SOLID, clWhite});
  c.setPen({PS_SOLID, 4, clBlack});
  c.moveTo({kLeft, kTop - 20});
  c.lineTo({kPageWidth - kLeft, kTop - 20});
  if (page % 50 == 0) {
    c.moveTo({0, kTop});
    EmitOutlineGdiComment(c, "Rows from " + std::to_string(page * kRowsPerPage + 1), 1);
  }
  const int first = page * kRowsPerPage;
  for (int r = 0; r < kRowsPerPage && first + r < rows; ++r) {
    const int y = kTop + r * kRowHeight;
    const std::vector<std::string> cells = rowCells(first + r);
    for (int col = 0; col < kColumns; ++col) {
      // As the report engine draws a cell: clipped to the rest of the row, opaque on white.
      const Rect clip{kColumnX[col], y, kPageWidth - kLeft, y + kRowHeight};
      c.textRect(clip, {kColumnX[col], y}, cells[static_cast<std::size_t>(col)]);
    }
  }
  const int bottom = kTop + kRowsPerPage * kRowHeight + 20;
  c.moveTo({kLeft, bottom});
  c.lineTo({kPageWidth - kLeft, bottom});
  c.textOut({kLeft, bottom + 40}, "Page " + std::to_string(page + 1));
  return c.finish();
}

struct Timing {
  double record = 0;
  double render = 0;
};

Timing writeReport(int rows, const std::filesystem::path& path) {
  Timing t;
  TPdfDocument doc;
  doc.Info().SetTitle("File list");
  AtomicFileWriter file(path);
  TPdfFileOutput out(file);
  doc.SaveToStreamDirectBegin(out);
  const int pages = (rows + kRowsPerPage - 1) / kRowsPerPage;
  for (int p = 0; p < pages; ++p) {
    const auto a = Clock::now();
    const std::vector<std::uint8_t> emf = recordPage(p, rows);
    const auto b = Clock::now();
    doc.SetPageWidthPt(595);
    doc.SetPageHeightPt(842);
    doc.AddPage();
    doc.Canvas().RenderEnhMetafile(emf, static_cast<double>(doc.ScreenLogPixels()) / kDpi);
    doc.SaveToStreamDirectPageFlush();
    const auto c = Clock::now();
    t.record += bench::seconds(b - a);
    t.render += bench::seconds(c - b);
  }
  doc.SaveToStreamDirectEnd();
  file.commit();
  return t;
}

void writeCsv(int rows, const std::filesystem::path& path) {
  std::ofstream out(path);
  out << "Name,Size,Type,Modified,Attributes,Folder\n";
  for (int n = 0; n < rows; ++n) {
    const std::vector<std::string> cells = rowCells(n);
    for (int col = 0; col < kColumns; ++col) out << (col ? "," : "") << '"' << cells[static_cast<std::size_t>(col)] << '"';
    out << '\n';
  }
}

// FOLIANT_BENCH_NO_LIBREOFFICE=1 leaves the comparison out (profiling this writer alone).
bool haveSoffice() {
  const char* skip = std::getenv("FOLIANT_BENCH_NO_LIBREOFFICE");
  return (skip == nullptr || *skip == '\0' || *skip == '0') && std::system("command -v soffice >/dev/null 2>&1") == 0;
}

double libreOfficeSeconds(const std::filesystem::path& csv, const std::filesystem::path& dir) {
  const std::string profile = "file://" + (dir / "lo-profile").string();
  const std::string command = "soffice -env:UserInstallation=" + profile +
                              " --headless --infilter=CSV:44,34,76,1 --convert-to pdf --outdir '" +
                              dir.string() + "' '" + csv.string() + "' >/dev/null 2>&1";
  const auto start = Clock::now();
  const int rc = std::system(command.c_str());
  const double seconds = bench::secondsSince(start);
  // soffice reports success even when it could not load the file: look for the result.
  const auto pdf = dir / (csv.stem().string() + ".pdf");
  return rc == 0 && std::filesystem::exists(pdf) ? seconds : -1;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--unicode-names") unicodeNames = true;
    else counts.push_back(std::atoi(argv[i]));
  }
  if (counts.empty()) counts = {25000, 100000};
  const auto dir = std::filesystem::temp_directory_path() / ("foliant-pdf-report-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::printf("%8s %6s %10s %10s %10s %12s %12s\n", "rows", "pages", "record s", "render s", "total s", "file KiB",
              "peak RSS MiB");
  for (const int rows : counts) {
    const auto path = dir / ("report-" + std::to_string(rows) + ".pdf");
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
      close(pipeFds[0]);
      try {
        const Timing t = writeReport(rows, path);
        if (write(pipeFds[1], &t, sizeof t) != sizeof t) _exit(1);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        _exit(1);
      }
      _exit(0);
    }
    close(pipeFds[1]);
    Timing t;
    const bool got = read(pipeFds[0], &t, sizeof t) == sizeof t;
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    const int pages = (rows + kRowsPerPage - 1) / kRowsPerPage;
    std::printf("%8d %6d %10.2f %10.2f %10.2f %12.1f %12.1f\n", rows, pages, t.record, t.render, t.record + t.render,
                std::filesystem::file_size(path) / 1024.0, usage.ru_maxrss / 1024.0);
    std::fflush(stdout);
    if (rows == counts.back()) {
      if (!haveSoffice()) {
        std::printf("LibreOffice: soffice not installed, comparison skipped (bench/pdf/install-libreoffice.sh)\n");
        continue;
      }
      const auto csv = dir / ("rows-" + std::to_string(rows) + ".csv");
      writeCsv(rows, csv);
      const double lo = libreOfficeSeconds(csv, dir);
      if (lo < 0) {
        std::printf("LibreOffice: conversion failed (is libreoffice-calc-nogui installed?)\n");
        continue;
      }
      std::printf("LibreOffice CSV -> PDF: %.2f s; this writer %.2f s (%.1fx faster)\n", lo, t.record + t.render,
                  lo / (t.record + t.render));
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
