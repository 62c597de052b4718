#include "output/commands/XlsGridOutput.h"

#include "gridout/TCellGrid.h"
#include "output/commands/IOutputHost.h"
#include "xlsAdapter/gridexport/TGridExcelIO.h"

#include <system_error>

namespace foliant {
namespace {

// The XLS writer as the main window's layout sets it up.
void setUpXlsWriter(TGridExcelIO& xls, const TCellGrid& grid, const TXlsOutputRequest& request) {
  // The rows and columns every other list output writes.
  xls.SetGridStartRow(grid.SaveRangeFirstRow());
  xls.SetGridStartCol(grid.SaveRangeFirstCol());
  xls.SetUseUnicode(false);
  TGridIOOptions& options = xls.Options();
  options.ExportOverwrite = request.Preview ? omAlways : omWarn;
  options.ExportOverwriteMessage = "File %s already exists\rOk to overwrite ?";
  options.ExportReadonlyCellsAsLocked = true;
  options.ExportHTMLTags = false;
  options.ExportRawRTF = false;
  options.ExportShowInExcel = false;
  options.ExportShowGridLines = request.ShowGridLines;
  // Listed names, sizes and dates are written as the list shows them: a file named "1,234",
  // "0012" or "TRUE" must not become a number or a boolean.
  options.ExportCellFormats = false;
}

} // namespace

bool ExportGridToXls(const TCellGrid& grid, const std::filesystem::path& file, const TXlsOutputRequest& request,
                     IOutputHost& host) {
  TGridExcelIO xls(&grid);
  setUpXlsWriter(xls, grid, request);
  xls.Events().OnConfirmOverwrite = [&host](const std::string& question, const std::filesystem::path&) {
    return host.askYesNo(question);
  };
  // Asked here, on the window's thread; the workbook is made and written on a worker.
  std::error_code error;
  if (std::filesystem::exists(file, error) && !xls.MayReplace(file))
    return false;
  xls.Options().ExportOverwrite = omAlways;
  const bool written = host.runInBackground([&](TBackgroundWork& work) {
    work.start(grid.RowCount());
    int reportedRow = -1;
    xls.Events().OnProgress = [&](int, int, int rowNum, int) {
      if (rowNum != reportedRow) {
        reportedRow = rowNum;
        work.step(rowNum);
      }
    };
    xls.ExportToXls(file);
  });
  if (!written)
    return false;
  for (const std::string& warning : xls.Warnings())
    host.showInformation(warning);
  return true;
}

} // namespace foliant
