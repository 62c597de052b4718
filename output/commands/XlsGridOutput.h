#pragma once
// The XLS branch of the list outputs' preview and save. The workbook writer is not part of
// the program yet: until it is, XlsWriterAvailable() is false and the outputs say so and
// write nothing. The writer plugs in here and nowhere else.

#include <filesystem>

namespace foliant {

class IOutputHost;
class TCellGrid;

struct TXlsOutputRequest {
  // A preview replaces its temporary workbook without asking and opens it afterwards; a
  // save asks before replacing ("File %s already exists\rOk to overwrite ?").
  bool Preview = false;
  // Grid lines in the sheet (the preferences' ShowGrid).
  bool ShowGridLines = true;
};

// Whether ExportGridToXls can write a workbook.
[[nodiscard]] bool XlsWriterAvailable();

// Writes `grid` as an Excel 97-2003 workbook to `file` (cells whose kind is ckFormula as
// formulas, so that the hyperlink column becomes HYPERLINK formulas), asking and reporting
// progress through `host`. False when the user declined replacing the file. Throws
// std::logic_error while XlsWriterAvailable() is false.
bool ExportGridToXls(const TCellGrid& grid, const std::filesystem::path& file, const TXlsOutputRequest& request,
                     IOutputHost& host);

} // namespace foliant
