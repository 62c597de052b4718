#pragma once
// The XLS branch of the list outputs' preview and save: the staging grid written as an
// Excel 97-2003 workbook.

#include <filesystem>

namespace foliant {

class IOutputHost;
class TCellGrid;

struct TXlsOutputRequest {
  // A preview replaces its temporary workbook without asking; a save asks before replacing
  // ("File %s already exists\rOk to overwrite ?"). Neither opens the file: the preview is
  // opened by the caller like every other preview.
  bool Preview = false;
  // Grid lines in the sheet (the preferences' ShowGrid).
  bool ShowGridLines = true;
};

// Writes `grid` as an Excel 97-2003 workbook to `file`: every cell as text (a listed name
// that looks like a number or a date keeps its text), cells whose kind is ckFormula as
// formulas (the hyperlink column's HYPERLINK formulas), the grid's fonts, colours and
// sizes. Questions and progress go through `host`, and so does what the user must know
// afterwards (a list longer than a sheet holds is cut at 65,536 rows). The workbook is made
// and written through the host's runInBackground. False when the user declined replacing
// the file or cancelled the work: nothing was written. Throws on failure (no workbook written,
// an existing file left as it was).
bool ExportGridToXls(const TCellGrid& grid, const std::filesystem::path& file, const TXlsOutputRequest& request,
                     IOutputHost& host);

} // namespace foliant
