#pragma once
// The list report of the benchmarks: a directory listing of six columns laid out as the
// grid's report pages are (header, footers with the page number, a title, one row per
// file), about 2,000 A4 pages for 100,000 rows at 600 dpi.

#include "bench/support/BenchTiming.h"
#include "report/TGDIPages.h"

#include <string>
#include <vector>

namespace foliant {

inline std::vector<std::string> BenchListRow(int i) {
  static const char* const types[] = {"Text Document ", "JPEG image ", "File folder ", "Application "};
  std::string name = "file_" + std::to_string(i) + (i % 10 == 0 ? "_with_a_rather_long_descriptive_name_that_wraps.txt " : ".txt ");
  return {name,
          std::to_string((i * 7919) % 1000000) + " KB ",
          types[i % 4],
          "2024-03-" + std::to_string(10 + i % 18) + " 12:" + std::to_string(10 + i % 50) + " ",
          "2023-11-" + std::to_string(10 + i % 18) + " 08:" + std::to_string(10 + i % 50) + " ",
          i % 3 ? "A " : "RHA "};
}

// Lays the rows out after BeginDocument; EndDocument is left to the caller.
inline void LayOutListReport(TGDIPages& report, int rows) {
  report.SetFont(FontSpec{"Arial", 14 - 6});
  report.SetDocumentCaption("FoliantPro");
  report.BeginDocument();
  report.AddHeaderLine("Benchmark listing");
  report.PushLayout();
  report.SetFontSize(10);
  report.SetFontStyle(fsItalic);
  report.SetTextAlignment(raLeft);
  report.AddFooterTextAt("2024-03-01 12:00:00", report.LeftMarginPosMm());
  report.SetTextAlignment(raRight);
  report.AddPageNumberFooterAt("Page %d of %d", report.RightMarginPosMm());
  report.SetTextAlignment(raCenter);
  report.AddFooterTextAt("Footer text", report.RightMarginPosMm() / 2);
  report.PopLayout();
  report.AdvanceHalfLine();
  report.WriteTitle("C:\\Data Directory", true);
  report.AdvanceLine();
  report.SetWordWrapLeftCols(true);
  report.DefineColumns(std::vector<int>{35, 18, 35, 35, 35, 35}, rcaLeft);
  report.SetFontStyle(fsBold);
  report.DrawTextAcrossColumns(std::vector<std::string>{"Name", "Size", "Item Type", "Date Modified", "Date Created", "Attributes"},
                               clSilver);
  report.SetFontStyle(0);
  for (int i = 0; i < rows; ++i)
    report.DrawTextAcrossColumns(BenchListRow(i));
  report.AdvanceLine();
}

// Seconds from the start of a list report's layout to its end and to the end of its
// EndDocument (the page-number stamp).
struct ListReportTimes {
  double laidOut = 0;
  double ended = 0;
};

// Lays the rows out and ends the document, timing both.
inline ListReportTimes LayOutAndEndListReport(TGDIPages& report, int rows) {
  const auto start = bench::Clock::now();
  LayOutListReport(report, rows);
  ListReportTimes times;
  times.laidOut = bench::secondsSince(start);
  report.EndDocument();
  times.ended = bench::secondsSince(start);
  return times;
}

} // namespace foliant
