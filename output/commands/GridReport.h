#pragma once
// The staging grid laid out as report pages: a header line, a footer with the date, the
// page number and the footer text, the title "<caption> Directory" with a rule, then the
// grid's rows drawn across columns (the header row in the header colours). The pages are
// then printed, previewed or saved as PDF by the report engine.

#include "gridout/PageColumnWidths.h"

#include <functional>
#include <string>
#include <vector>

namespace foliant {

class TCellGrid;
class TCustomPrefs;
class TGDIPages;

struct TGridReportRequest {
  // The main window's header text; the title is this + " Directory".
  std::string Caption;
  // Grid row 0 is a header row.
  bool ShowHeaders = true;
  // The date and time of the footer (the user's short date and long time), printed when
  // the preferences ask for it.
  std::string FooterDateTime;
};

// The title of a directory report and of the list's documents: "<caption> Directory".
[[nodiscard]] std::string DirectoryReportTitle(const std::string& caption);

// The report font's size for a grid of `columnCount` columns: 14 minus the column count,
// and never below 8 points, so that wide lists stay readable.
[[nodiscard]] int GridReportFontSize(int columnCount);

// The strips of columns of the report's page (BeginDocument done, report font set), from the
// texts the columns show, measured on rows sampled evenly over the grid: each column wants
// its widest text plus the column spacing, and at least its widest word (a heading's, bold
// when `showHeaders`, is only that); none narrower than a four-digit number, unless the
// columns are too many for it, nor wider than MaxColumnWidth of the text width. They are
// laid out by need (StripColumnsByNeed): short texts such as sizes and dates stay on one
// line, words stay whole and long names wrap; the columns that do not fit go in further
// strips, each with the first column again.
[[nodiscard]] std::vector<ColumnStrip> GridReportColumnStrips(TGDIPages& report, const TCellGrid& grid,
                                                              bool showHeaders);

// The start that the program's directory reports share, for the first `columnCount` columns
// of the grid (row 0 their headings, with `request.ShowHeaders`): the report font
// (`fontName` at GridReportFontSize of the grid's column count), the caption "FoliantPro"
// and the printer's orientation, BeginDocument, the header line and footers of the
// preferences, and the title "<caption> Directory" with a rule and one line of space below.
// The page is turned or the font made smaller (the document begun again) where the list's
// rows, sampled, take fewer pages so (ChooseColumnPage). Returns the strips of the columns,
// sized as GridReportColumnStrips sizes them.
[[nodiscard]] std::vector<ColumnStrip> BeginDirectoryReportInStrips(TGDIPages& report, const std::string& fontName,
                                                                    const TCellGrid& grid, int columnCount,
                                                                    const TCustomPrefs& prefs,
                                                                    const TGridReportRequest& request);

// A header row across the columns: bold, in the header colours of the preferences, then
// regular black again; a separator line below when the preferences show grid lines.
void DrawReportHeaderRow(TGDIPages& report, const std::vector<std::string>& texts, const TCustomPrefs& prefs);

// Lays out the whole document into `report` (BeginDocument to EndDocument): the page turned
// or the font made smaller where the rows take fewer pages so, the columns
// of each strip sized as GridReportColumnStrips sizes them, the headings (with
// `request.ShowHeaders`) at the top of every page, then the rows; each strip begins on a
// new page. `progress` is told twice the rows done, over all strips, as a share of one pass.
void LayOutGridReport(TGDIPages& report, const TCellGrid& grid, const TCustomPrefs& prefs,
                      const TGridReportRequest& request, const std::function<void(int)>& progress = {});

} // namespace foliant
