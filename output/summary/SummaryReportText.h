#pragma once
// The directory summary as fixed-width text: every column as wide as its longest text over
// the whole report grid plus one (an all-empty column takes the grid's default column
// width), each field padded with blanks to one more than its width; rule lines of "_" (empty
// lines when the column captions are not shown); sections, totals, the footer text.
//
// A cell that holds line breaks keeps them as continuation lines under its column, the way
// the fixed-width grid writer does, so no character of a name is lost. Bytes that are not
// UTF-8 are shown as U+FFFD. The file is UTF-8 without preamble, every line ended by CR LF.

#include <filesystem>
#include <functional>

namespace foliant {

class TCellGrid;
class TCustomPrefs;
class TFileStringList;
struct TDirectorySummary;
struct TSummaryReportRequest;

// Hears how many sections are written after each one; what it throws ends the write.
using TSummarySectionsWritten = std::function<void(int sections)>;

// Appends the report's lines to `out`.
void WriteSummaryText(TFileStringList& out, const TCellGrid& grid, const TDirectorySummary& summary,
                      const TCustomPrefs& prefs, const TSummaryReportRequest& request,
                      const TSummarySectionsWritten& sectionsWritten = {});

// Writes the report to `file` through an atomic writer: the file is replaced only when the
// whole report was written (a write ended by `sectionsWritten` makes no file). Throws
// FileWriteError naming the file.
void SaveSummaryText(const std::filesystem::path& file, const TCellGrid& grid, const TDirectorySummary& summary,
                     const TCustomPrefs& prefs, const TSummaryReportRequest& request,
                     const TSummarySectionsWritten& sectionsWritten = {});

} // namespace foliant
