// Writes a file-list table of ROWS x 8 cells (default 100000) through the RTF engine, with the
// row definitions, borders, header shading and per-cell formatting of the grid export, and
// reports time, peak memory and output size.
//
//   bench_rtf_table [ROWS] [OUTPUT.rtf]

#include "rtf/TRTFEngine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace foliant;

namespace {

constexpr int kColumns = 8;
// Widths are given in grid pixels and multiplied by 14 when columns are added, so 220 becomes
// 3080.
constexpr int kColumnWidths[kColumns] = {220, 300, 70, 90, 120, 120, 60, 80}; // grid pixels

// Returns the process's peak resident set as reported by getrusage. On Linux ru_maxrss is in KiB,
// and the value only ever grows.
long peakRssKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Builds synthetic cell text. Every seventh name starts with a non-ASCII UTF-8 prefix and the last
// column is wrapped in braces, so escaping is exercised. For example, the size of row 30000 is
// 30000 * 37 % 1000000 = 110000.
std::string cellText(long row, int column) {
  switch (column) {
  case 0:
    return (row % 7 == 0 ? "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB_" : "report_") + std::to_string(row) + ".txt";
  case 1:
    return "/home/user/projects/archive/" + std::to_string(row % 1000) + "/";
  case 2:
    return std::to_string(row * 37 % 1000000);
  case 3:
    return "Text File";
  case 4:
    return "2024-03-" + std::to_string(10 + row % 20) + " 12:34:56";
  case 5:
    return "2023-11-" + std::to_string(10 + row % 20) + " 08:00:00";
  case 6:
    return row % 5 == 0 ? "RH" : "A";
  default:
    return "{" + std::to_string(row % 97) + "}";
  }
}

// One row as the grid export writes it: only what differs from the engine's state, except
// size, colour and alignment at the first column.
void writeRow(TRTFEngine& rtf, const FontSpec& font, bool header, const std::vector<std::string>& cells) {
  rtf.StartRow();
  for (int c = 0; c < kColumns; ++c) {
    // The engine keeps font size as twice the FontSpec size, which is why the comparison uses 2 *
    // font.size.
    rtf.SetFont(font);
    // The first column always sets size, colour and alignment; later cells set them only when the
    // engine's current value differs.
    if (c == 0 || rtf.FontSize() != 2 * font.size)
      rtf.SetFontSize(2 * font.size);
    if (c == 0 || rtf.Color() != font.color)
      rtf.SetColor(font.color);
    // Only the Size column is right-aligned.
    const TRTFAlignment alignment = c == 2 ? TRTFAlignment::Right : TRTFAlignment::Left;
    if (c == 0 || rtf.Alignment() != alignment)
      rtf.SetAlignment(alignment);
    // Bold is switched only on change, so it turns on with the header row and off at the first
    // cell of data row 0.
    if (rtf.Bold() != header)
      rtf.SetBold(header);
    // Shading is set on every header cell; data cells set no cell colour.
    if (header)
      rtf.SetCellColor(clSilver);
    rtf.AddText(cells[static_cast<std::size_t>(c)]);
    rtf.NextCell();
  }
  rtf.EndRow();
}

} // namespace

int main(int argc, char** argv) {
  // A row count of 0 writes only the title, the header row and the footer.
  const long rows = argc > 1 ? std::atol(argv[1]) : 100000;
  const std::filesystem::path output =
      argc > 2 ? std::filesystem::path(argv[2])
               : std::filesystem::temp_directory_path() / ("bench-rtf-" + std::to_string(::getpid()) + ".rtf");
  // The peak is read before the engine exists, so the ratio above the start counts only this build
  // and save.
  const long baseline = peakRssKiB();
  const auto start = std::chrono::steady_clock::now();

  TRTFEngine rtf;
  FontSpec font;
  rtf.SetFont(font);
  rtf.SetColor(font.color);
  rtf.NewParagraph();
  rtf.SetAlignment(TRTFAlignment::Center);
  rtf.AddText("File List");
  rtf.NewParagraph();
  rtf.StartTable(TRTFAlignment::Center, true);
  for (const int width : kColumnWidths)
    rtf.AddColumn(width * 14);
  std::vector<std::string> cells(kColumns);
  const char* captions[kColumns] = {"Name", "Folder", "Size", "Type", "Modified", "Created", "Attributes", "Tag"};
  for (int c = 0; c < kColumns; ++c)
    cells[static_cast<std::size_t>(c)] = captions[c];
  // The header row goes first, reusing the same cell vector that every data row then overwrites.
  writeRow(rtf, font, true, cells);
  for (long r = 0; r < rows; ++r) {
    for (int c = 0; c < kColumns; ++c)
      cells[static_cast<std::size_t>(c)] = cellText(r, c);
    writeRow(rtf, font, false, cells);
  }
  rtf.EndTable();
  rtf.SetAlignment(TRTFAlignment::Center);
  rtf.AddText("Footer");
  rtf.NewParagraph();
  // The build time ends here, so the save to disk is timed on its own.
  const auto built = std::chrono::steady_clock::now();
  rtf.SaveToFile(output);
  const auto saved = std::chrono::steady_clock::now();

  const auto size = std::filesystem::file_size(output);
  const long peak = peakRssKiB();
  const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  std::printf("rows %ld x %d columns\n", rows, kColumns);
  std::printf("build %.1f ms, save %.1f ms, total %.1f ms\n", ms(start, built), ms(built, saved), ms(start, saved));
  std::printf("output %.1f MiB\n", size / 1048576.0);
  // Peak KiB * 1024 over the output bytes gives how many times the output size the process peaked
  // at.
  std::printf("peak RSS %.1f MiB (process start %.1f MiB): %.2fx output, %.2fx above start\n", peak / 1024.0,
              baseline / 1024.0, peak * 1024.0 / size, (peak - baseline) * 1024.0 / size);
  // An output path given on the command line is kept.
  if (argc <= 2)
    std::filesystem::remove(output);
  return 0;
}
